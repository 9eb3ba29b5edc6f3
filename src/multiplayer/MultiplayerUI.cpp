/*
 * Switches the head-to-head screens by showing and hiding scene objects and filling in their
 * texts. Methods that move to another screen call CloseAllPanels first and then show what the new
 * screen needs, so panels of the previous one don't linger. Buttons, result texts and images are
 * outside that sweep and keep their state from screen to screen until another method changes them.
 * The Bind methods fill in values and leave the panels alone.
 */
#include "multiplayer/MultiplayerUI.h"

#include "audio/KestrinAudio.h"
#include "platform/ui/UiHandles.h"

namespace kestrin {

namespace {
void BlipClick() { KestrinAudio::Instance()->PlayBlipClick(); }
void BlipSelect() { KestrinAudio::Instance()->PlayBlipSelect(); }
}  // namespace

std::string MultiplayerUI::ResultWord(int throws) {
  switch (throws) {
    case 1:
      return "Ace!!";
    case 2:
      return "Birdie";
    case 3:
      return "Par";
    case 4:
      return "Bogey";
    case 5:
      return "Double Bogey";
    case 6:
      return "Triple Bogey";
    default:
      return "Nice Try!";
  }
}

void MultiplayerUI::Awake() { Reset(); }

// Buttons and result pieces are set one by one because CloseAllPanels leaves them as they are. The
// waiting text starts shown so that CompleteHole opens with it, until CompleteRound puts the ready
// button in its place.
void MultiplayerUI::Reset() {
  BlipSelect();
  CloseAllPanels();
  readyState = false;
  for (auto* b : {&LeaveRoomButton, &RoomReadyButton, &RoomUnreadyButton, &HoleCompleteReadyButton}) Show(*b, false);
  Show(HoleCompleteWaitingForOpponentText, true);
  Show(RoomDebugPanel, false);
  Show(ScoreHoleResultImage, false);
  Show(NewHoleText, false);
}

void MultiplayerUI::CloseAllPanels() {
  for (auto* p : {&LobbyPanel, &RoomPanel, &MatchupPanel, &ScorePanel, &ConnectingPanel, &HoleCompletePanel,
                  &WaitingForOpponentPanel, &OpponentLeftPanel, &LeavingRoomNotificationPanel, &LoadingPanel,
                  &RoomDebugPanel, &InvitePanel})
    Show(*p, false);
  // CompleteHole shows the header separately from its panel, so it has to be hidden separately
  // too.
  Show(HoleCompleteHeader, false);
}

void MultiplayerUI::OpenLobby() {
  BlipClick();
  CloseAllPanels();
  Show(AndroidQuickMatchButton, true);
  Show(AndroidCreateInviteButton, true);
  Show(AndroidInvitesButton, true);
  Show(IOSCreateMatchButton, false);
  Show(LobbyPanel, true);
}

void MultiplayerUI::QuickMatch() {
  BlipSelect();
  CloseAllPanels();
  Show(ConnectingPanel, true);
}

void MultiplayerUI::WaitingForInvitee() { QuickMatch(); }

// Shows the lobby panel without setting its buttons, which keep the state OpenLobby gave them.
void MultiplayerUI::CancelQuickMatch() {
  BlipClick();
  CloseAllPanels();
  Show(LobbyPanel, true);
}

void MultiplayerUI::OpenRoom() {
  BlipClick();
  CloseAllPanels();
  Show(RoomPanel, true);
  Show(MatchupPanel, true);
}

// Leave and ready are withdrawn while the hole is being built, with cancel in their place;
// NewHoleGenerated reverses the swap.
void MultiplayerUI::GenerateNewHole() {
  Show(LeaveRoomButton, false);
  Show(RoomReadyButton, false);
  Show(RoomUnreadyButton, false);
  Show(GeneratingHoleCancelButton, true);
  Show(NewHoleText, true);
}

void MultiplayerUI::NewHoleGenerated() {
  Show(LeaveRoomButton, true);
  Show(RoomReadyButton, true);
  Show(RoomUnreadyButton, false);
  Show(GeneratingHoleCancelButton, false);
  Show(NewHoleText, false);
}

void MultiplayerUI::SetReadyToPlay(bool ready) {
  BlipSelect();
  readyState = ready;
  Show(RoomReadyButton, !ready);
  Show(RoomUnreadyButton, false);
}

void MultiplayerUI::StartHole() {
  CloseAllPanels();
  Show(ScorePanel, true);
  // The last hole's result isn't covered by CloseAllPanels, so it is hidden here until
  // CompleteRound turns it on again.
  if (RoundResultText) RoundResultText->Object().SetActive(false);
}

void MultiplayerUI::ShowScore(bool show) { Show(ScorePanel, show); }

void MultiplayerUI::CompleteHole() {
  CloseAllPanels();
  Show(ScorePanel, true);
  Show(HoleCompleteHeader, true);
  Show(HoleCompletePanel, true);
}

// Opens the CompleteHole screen, then swaps the waiting text for the ready button. Fewer throws
// win: 3 against 4 names participant 1 and shows the coin, while 3 against 3 keeps "Tie!" and
// hides it.
void MultiplayerUI::CompleteRound(const KestrinParticipantData& participant1, const std::string& participant1Name,
                                  const KestrinParticipantData& participant2, const std::string& participant2Name) {
  CompleteHole();
  Show(HoleCompleteWaitingForOpponentText, false);
  Show(HoleCompleteReadyButton, true);
  const bool tie = participant1.Throws == participant2.Throws;
  std::string result = "Tie!";
  if (participant2.Throws < participant1.Throws)
    result = participant2Name + " wins!";
  else if (participant1.Throws < participant2.Throws)
    result = participant1Name + " wins!";
  SetText(RoundResultText, result);
  Show(HoleCompleteCoinImage, !tie);
  Show(ScoreHoleResultImage, true);
  if (RoundResultText) RoundResultText->Object().SetActive(true);
}

// Reverses CompleteRound's swap, which also leaves the waiting text in place for the next hole's
// CompleteHole.
void MultiplayerUI::SetReadyToEndHole() {
  BlipSelect();
  Show(HoleCompleteReadyButton, false);
  Show(HoleCompleteWaitingForOpponentText, true);
}

void MultiplayerUI::OpenReplay() { CloseAllPanels(); }

// CompleteHole is enough even after a finished round: the result text, ready button and waiting
// text keep the state they had before the replay.
void MultiplayerUI::CloseReplay() { CompleteHole(); }

void MultiplayerUI::OpenInvitePanel(const std::string& inviter) {
  KestrinAudio::Instance()->PlayChains();
  CloseAllPanels();
  SetText(InvitePanelFromText, inviter + "!");
  Show(InvitePanel, true);
}

// Opening the invitation closed the other panels and this restores none of them, so the caller
// must open the next screen.
void MultiplayerUI::CloseInvitePanel() { Show(InvitePanel, false); }

// Shown on top of the current screen without closing it, so that closing the notice returns to
// what was there.
void MultiplayerUI::OpenLeavingRoomNotification() { Show(LeavingRoomNotificationPanel, true); }

void MultiplayerUI::CloseLeavingRoomNotification() { Show(LeavingRoomNotificationPanel, false); }

void MultiplayerUI::OpponentLeft() {
  CloseAllPanels();
  Show(OpponentLeftPanel, true);
}

void MultiplayerUI::BindParticipantMatchupData(const KestrinParticipantData& participant,
                                               const std::string& participantName) {
  // Any number other than 1 selects the second slot, so a record needs its ParticipantNumber set
  // before it is bound.
  const bool first = participant.ParticipantNumber == 1;
  SetText(first ? MatchupParticipant1NameText : MatchupParticipant2NameText, participantName);
  if (UiImage* ready = (first ? MatchupParticipant1ReadyImage : MatchupParticipant2ReadyImage).Get())
    ready->Color = participant.ReadyToPlay ? ReadyColor : NotReadyColor;
}

void MultiplayerUI::BindMatchScore(int participant1Score, int participant2Score, int holesPlayed) {
  SetText(HeadToHeadRoundParticipant1WinsText, std::to_string(participant1Score));
  SetText(HeadToHeadRoundParticipant2WinsText, std::to_string(participant2Score));
  SetText(HeadToHeadHolePlayedText, "HOLES PLAYED: " + std::to_string(holesPlayed));
}

void MultiplayerUI::BindParticipantScoreData(const KestrinParticipantData& participant,
                                             const std::string& participantName) {
  const bool first = participant.ParticipantNumber == 1;
  SetText(first ? ScoreParticipant1NameText : ScoreParticipant2NameText, participantName);
  SetText(first ? ScoreParticipant1ThrowsText : ScoreParticipant2ThrowsText, std::to_string(participant.Throws));
  const Handle<SceneObject>& badge = first ? ScoreParticipant1HoleResult : ScoreParticipant2HoleResult;
  const Handle<UiText>& word = first ? ScoreParticipant1HoleResultText : ScoreParticipant2HoleResultText;
  Show(badge, participant.HoleCompleted);
  // The throw count is shown as it runs, but the word waits for HoleCompleted: 2 throws show just
  // "2" until the hole is completed, then "Birdie" as well. The empty string clears the previous
  // hole's word.
  SetText(word, participant.HoleCompleted ? ResultWord(participant.Throws) : std::string());
}

}  // namespace kestrin

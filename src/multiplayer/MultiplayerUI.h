#pragma once
// The head-to-head screens: lobby, connecting, the room with the match-up, the score strip
// during play, the hole-complete screen with its result, the invitation and the opponent-left
// and leaving notices. It keeps no match state: the match session and the hole session call
// it, and its buttons call the match session.
#include <string>

#include "multiplayer/MatchRecords.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace kestrin {

class MultiplayerUI : public Component {
 public:
  Handle<SceneObject> LobbyPanel, RoomPanel, MatchupPanel, ScorePanel, ConnectingPanel, HoleCompletePanel,
      WaitingForOpponentPanel, OpponentLeftPanel, LeavingRoomNotificationPanel, LoadingPanel, RoomDebugPanel,
      InvitePanel;
  Handle<SceneObject> AndroidQuickMatchButton, AndroidCreateInviteButton, AndroidInvitesButton, IOSCreateMatchButton,
      LeaveRoomButton, RoomReadyButton, RoomUnreadyButton, HoleCompleteReadyButton, GeneratingHoleCancelButton;
  Handle<SceneObject> HoleCompleteCoinImage, HoleCompleteHeader, HoleCompleteWaitingForOpponentText, NewHoleText;
  Handle<UiText> ScoreParticipant1NameText, ScoreParticipant1ThrowsText, ScoreParticipant1HoleResultText;
  Handle<UiText> ScoreParticipant2NameText, ScoreParticipant2ThrowsText, ScoreParticipant2HoleResultText;
  Handle<SceneObject> ScoreParticipant1HoleResult, ScoreParticipant2HoleResult;
  Handle<UiText> HeadToHeadRoundParticipant1WinsText, HeadToHeadRoundParticipant2WinsText;
  Handle<UiText> MatchupParticipant1NameText, MatchupParticipant2NameText;
  Handle<UiImage> MatchupParticipant1ReadyImage, MatchupParticipant2ReadyImage;
  Handle<SceneObject> ScoreHoleResultImage;
  Handle<UiText> HeadToHeadHolePlayedText, RoundResultText, RoomDebugText, InvitePanelFromText;

  vec4 ReadyColor{0.2f, 0.8f, 0.3f, 1}, NotReadyColor{0.85f, 0.2f, 0.2f, 1};

  // "Ace!!", "Birdie" ... by throws on a par 3; "Nice Try!" for 0 or more than 6.
  static std::string ResultWord(int throws);

  void Reset();
  void CloseAllPanels();
  void OpenLobby();
  void QuickMatch();
  void WaitingForInvitee();
  void CancelQuickMatch();
  void OpenRoom();
  void GenerateNewHole();
  void NewHoleGenerated();
  void SetReadyToPlay(bool ready);
  void StartHole();
  void ShowScore(bool show);
  void CompleteHole();
  void CompleteRound(const KestrinParticipantData& participant1, const std::string& participant1Name,
                     const KestrinParticipantData& participant2, const std::string& participant2Name);
  void SetReadyToEndHole();
  void OpenReplay();
  void CloseReplay();
  void OpenInvitePanel(const std::string& inviter);
  void CloseInvitePanel();
  void OpenLeavingRoomNotification();
  void CloseLeavingRoomNotification();
  void OpponentLeft();
  void OpenOpponentCam() {}
  void CloseOpponentCam() {}
  void BindParticipantMatchupData(const KestrinParticipantData& participant, const std::string& participantName);
  void BindMatchScore(int participant1Score, int participant2Score, int holesPlayed);
  void BindParticipantScoreData(const KestrinParticipantData& participant, const std::string& participantName);

  // Whether the local player has pressed ready in the room.
  bool ReadyState() const { return readyState; }

  void Awake() override;

 private:
  bool readyState = false;
};

}  // namespace kestrin

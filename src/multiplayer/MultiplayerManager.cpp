// The match session: lobby, matching, the per-hole exchange and leaving.
#include "multiplayer/MultiplayerManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "audio/KestrinAudio.h"
#include "core/LogManager.h"
#include "holegen/HoleEngine.h"
#include "multiplayer/AvatarManager.h"
#include "multiplayer/MatchWire.h"
#include "multiplayer/MultiplayerUI.h"
#include "multiplayer/NetworkBroker.h"
#include "platform/Terrain.h"
#include "platform/Time.h"
#include "progression/PlayerManager.h"
#include "services/GameServicesManager.h"

namespace kestrin {

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
void Write(const std::string& line) { LogManager::Write(line); }
}  // namespace

// A provider set in Services takes precedence over the global one, so all room calls go through
// here.
GameServicesProvider& MultiplayerManager::Room() const { return Services ? *Services : GameServicesManager::Provider(); }

// The numbers set here survive ResetHoleData, and a peer's record is matched against them.
void MultiplayerManager::Awake() {
  Singleton<MultiplayerManager>::Awake();
  Participant1Data.ParticipantNumber = 1;
  Participant2Data.ParticipantNumber = 2;
}

void MultiplayerManager::Start() {
  const int64_t ticks = WallClock::Ticks();
  // Folds the upper half of the tick count into the lower with XOR, so both halves affect the
  // 32-bit seed.
  prng.Reseed(static_cast<int32_t>(static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32)));
  if (!NetworkBroker) {
    NetworkBroker = Object().GetComponent<kestrin::NetworkBroker>();
    if (!NetworkBroker) NetworkBroker = Object().AddComponent<kestrin::NetworkBroker>();
  }
  kestrin::NetworkBroker* broker = NetworkBroker.Get();
  // The order matters: OnDestroy removes token 0 from the settings event, 1 from the participant
  // event and 2 from the request event.
  brokerTokens = {
      broker->OnGameSettingsDataUpdated.Add([this](const KestrinGameSettingsData& d) { GameSettingsUpdated(d); }),
      broker->OnParticipantDataUpdated.Add([this](const KestrinParticipantData& d) { ParticipantUpdated(d); }),
      broker->OnRequestDataUpdated.Add([this](const KestrinRequestData& d) { RequestUpdated(d); }),
  };
  if (GameServicesManager* services = GameServicesManager::Instance()) {
    servicesTokens = {
        services->OnInvitationReceived.Add(
            [this](const Invitation& invitation, bool fromNotification) { InvitationReceived(invitation, fromNotification); }),
        services->OnRefreshInvitations.Add([this] { RefreshInvitations(); }),
    };
  }
  // The transport closure captures this but can be held by the broker for longer than the manager
  // exists. It therefore tests a weak reference to alive before it touches any member.
  std::weak_ptr<bool> live = alive;
  broker->Transport = [this, live](const std::string& text) {
    if (live.expired()) return;
    Room().SendMessageToAll(true, std::vector<uint8_t>(text.begin(), text.end()), [](const ServicesStatus& status) {
      if (!status.ok) Write("NETWORK: The room did not take a packet: " + status.Name() + ".");
    });
  };
}

void MultiplayerManager::OnDestroy() {
  *alive = false;
  if (kestrin::NetworkBroker* broker = NetworkBroker.Get()) {
    // Token 0 is passed when Start never ran and brokerTokens is still empty.
    broker->OnGameSettingsDataUpdated.Remove(brokerTokens.size() > 0 ? brokerTokens[0] : 0);
    broker->OnParticipantDataUpdated.Remove(brokerTokens.size() > 1 ? brokerTokens[1] : 0);
    broker->OnRequestDataUpdated.Remove(brokerTokens.size() > 2 ? brokerTokens[2] : 0);
    // The closure captures this, so it is taken back while the broker may live on.
    broker->Transport = nullptr;
  }
  // The services singleton may be gone before this object at teardown, so Instance is asked for
  // only after both checks. The size test covers a Start that found no services.
  if (servicesTokens.size() == 2 && GameServicesManager::Instantiated() && !GameServicesManager::Destroyed()) {
    if (GameServicesManager* services = GameServicesManager::Instance()) {
      services->OnInvitationReceived.Remove(servicesTokens[0]);
      services->OnRefreshInvitations.Remove(servicesTokens[1]);
    }
  }
  Singleton<MultiplayerManager>::OnDestroy();
}

// ---- The lobby -------------------------------------------------------------------------------

void MultiplayerManager::Open() {
  Write("MultiplayerManager: Opening Lobby.");
  LobbyOpen = true;
  // Comes before Refresh, so the screens are bound to the cleared records. EndHole and RoomLeft
  // set the flag, which leaves the old results readable until the lobby opens again.
  if (resetOnOpen) Reset();
  Refresh();
  Log();
  // Opening the lobby while still in a room goes straight on to the next hole: the host picks new
  // settings and the guest asks for them.
  if (Connected)
    Matched();
  else if (MultiplayerUI)
    MultiplayerUI->OpenLobby();
}

// Clears what belongs to one hole. Scores, HolesPlayed and CoinsWon belong to the match and are
// left for RoomConnected to clear.
void MultiplayerManager::Reset() {
  resetOnOpen = false;
  Participant1Data.ResetHoleData();
  Participant2Data.ResetHoleData();
  // Agrees with the zeroed positions in the records, so a peer record still at the origin does not
  // count as a move.
  lastParticipant1Position = lastParticipant2Position = vec3(0);
  waitingForQuickMatch = false;
  holeStartRequested = holeCompleted = roundCompleted = holeEnded = false;
  // True means no reply is awaited, which ends a running request loop. Matched sets it to false
  // again for a guest.
  gameSettingsReplyReceived = true;
  // Every hole of a match is built afresh, even one whose seed came round again.
  builtSettings.reset();
  pendingSettings.reset();
  if (MultiplayerUI) MultiplayerUI->Reset();
}

// Only the lobby closes: the room, Connected and both records are left as they are.
void MultiplayerManager::Close() {
  Write("MultiplayerManager: Clsoing Lobby.");
  if (MultiplayerUI) MultiplayerUI->CloseAllPanels();
  LobbyOpen = false;
  OnLobbyClosed.Raise();
}

std::string MultiplayerManager::StateLine() const {
  return std::string("MultiplayerManager: LobbyOpen:") + TrueFalse(LobbyOpen) + " Connected:" + TrueFalse(Connected) +
         " holeStartRequested:" + TrueFalse(holeStartRequested) + " holeCompleted:" + TrueFalse(holeCompleted) +
         " roundCompleted:" + TrueFalse(roundCompleted) + " holeEnded:" + TrueFalse(holeEnded) +
         " LocalParticipant:" + std::to_string(LocalParticipant) +
         " HostingParticipant:" + std::to_string(HostingParticipant);
}

void MultiplayerManager::Log() { Write(StateLine()); }

std::string MultiplayerManager::ShownName(const std::string& name) const { return matchwire::ScreenName(name); }

// Sorting by id lets both devices arrive at the same numbering without exchanging a message. With
// ids "a7" and "b2", the device of "a7" is participant 1 on both sides. With fewer than two
// players the local one counts as participant 1.
void MultiplayerManager::LoadGPLobbyParticipants() {
  participants = Room().ConnectedParticipants();
  std::sort(participants.begin(), participants.end(),
            [](const RoomParticipant& a, const RoomParticipant& b) { return a.ParticipantId < b.ParticipantId; });
  LocalParticipant = 1;
  Participant1Name.clear();
  Participant2Name.clear();
  if (participants.size() >= 2) {
    // By the provider's own id: two players may well share a display name.
    if (participants[1].ParticipantId == Room().LocalParticipantId()) LocalParticipant = 2;
    Participant1Name = ShownName(participants[0].Name);
    Participant2Name = ShownName(participants[1].Name);
  } else if (participants.size() == 1) {
    Participant1Name = ShownName(participants[0].Name);
  }
  AvatarManager* avatars = AvatarManager::Instance();
  if (!avatars) return;
  // The records and names go by participant number, the avatars by local and remote, so the names
  // are swapped on participant 2's device.
  avatars->SetLocalAvatarName(LocalParticipant == 1 ? Participant1Name : Participant2Name);
  avatars->SetRemoteAvatarName(LocalParticipant == 1 ? Participant2Name : Participant1Name);
}

void MultiplayerManager::Refresh() {
  try {
    // Catches a room that was lost without a callback. If this ends in RoomLeft at once, that
    // clears Connected before it opens the lobby, so the nested Refresh does not come back here.
    if (Connected && !Room().IsRoomConnected()) ForcedLeave(true);
    Write("Refreshing Lobby.");
    LoadGPLobbyParticipants();
    if (kestrin::MultiplayerUI* ui = MultiplayerUI.Get()) {
      ui->BindParticipantMatchupData(Participant1Data, Participant1Name);
      ui->BindParticipantMatchupData(Participant2Data, Participant2Name);
      ui->BindParticipantScoreData(Participant1Data, Participant1Name);
      ui->BindParticipantScoreData(Participant2Data, Participant2Name);
    }
  } catch (const std::exception& e) {
    Write(std::string("Refresh error: ") + e.what());
  }
}

// ---- Finding an opponent ---------------------------------------------------------------------

void MultiplayerManager::QuickMatch() {
  Write("MultiplayerManager: Creating Quick Match.");
  Room().CreateQuickGame(1, 1, 0, this);
  // Tells LeaveRoom that there is a search to abandon although no room is connected yet.
  waitingForQuickMatch = true;
  if (MultiplayerUI) MultiplayerUI->QuickMatch();
}

void MultiplayerManager::CancelQuickMatch() {
  Write("MultiplayerManager: Canceling Quick Match.");
  // Room changes made here go through the broker's AfterCallback, because the same paths can be
  // reached from inside a provider callback that holds a CallbackScope.
  NetworkBroker->AfterCallback([this] { Room().LeaveRoom(); });
  waitingForQuickMatch = false;
  if (MultiplayerUI) MultiplayerUI->CancelQuickMatch();
}

void MultiplayerManager::InviteFriends() {
  Write("MultiplayerManager: Inviting friends.");
  if (GameServicesManager* services = GameServicesManager::Instance()) services->ShowInvitationScreen(0, this);
}

void MultiplayerManager::OpenInvites() {
  Write("Open Invites.");
  if (GameServicesManager* services = GameServicesManager::Instance()) services->ShowInbox(this);
}

void MultiplayerManager::OnRoomSetupProgress(float) {
  if (MultiplayerUI) MultiplayerUI->WaitingForInvitee();
}

void MultiplayerManager::OnRoomConnected(bool success) {
  // Opened first, so that everything the callback leads to, including sending and leaving, happens
  // within the scope.
  kestrin::NetworkBroker::CallbackScope scope(*NetworkBroker);
  Write(std::string("MultiplayerManager: OnRoomConnected: Success:") + TrueFalse(success));
  if (success)
    RoomConnected();
  else
    LeaveRoom(false);
}

void MultiplayerManager::RoomConnected() {
  // The match totals start over here and not in Reset, which also runs between the holes of one
  // match.
  HolesPlayed = Participant1Score = Participant2Score = CoinsWon = 0;
  if (MultiplayerUI) MultiplayerUI->BindMatchScore(0, 0, 0);
  KestrinAudio::Instance()->PlayChains();
  // Must precede Matched, because the guest's request loop runs only while Connected is true.
  Connected = true;
  waitingForQuickMatch = false;
  // A new match must not take a hole from the previous one as already built, even if the settings
  // are equal.
  builtSettings.reset();
  pendingSettings.reset();
  Matched();
}

// ---- Setting up a hole -----------------------------------------------------------------------

void MultiplayerManager::Matched() {
  Write("MultiplayerManager: Matched.");
  // Settles LocalParticipant and the names before the host and guest paths part.
  Refresh();
  if (MultiplayerUI) MultiplayerUI->OpenRoom();
  if (IsHosting()) {
    GetNewHoleSettings();
    // Sent before the local build is requested, so the guest need not wait for it to learn the
    // settings.
    SendSettings();
    GenerateNewHole();
  } else {
    SendRequest(KestrinRequestData::SendGameSettings);
    // Cleared before the routine starts, since the loop ends as soon as the flag is true.
    gameSettingsReplyReceived = false;
    // Stops the loop of an earlier hole, so that two loops do not send requests side by side.
    requestRoutine.Stop();
    requestRoutine = StartRoutine(KeepRequesting());
  }
  OnMatched.Raise();
  Log();
}

void MultiplayerManager::GetNewHoleSettings() {
  const int64_t ticks = WallClock::Ticks();
  prng.Reseed(static_cast<int32_t>(static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32)));
  const float r = static_cast<float>(prng.NextDouble());
  // An r of 0.5 gives 500000000. A double just under 1 can round to 1.0f, which gives 1000000000,
  // the top of the range the guest accepts.
  GameSettingsData.Seed = static_cast<int32_t>(std::floor(r * 1000000000.0f));
  // A definite biome is needed: the record's initial -1 would be refused by the guest's range
  // check.
  GameSettingsData.BiomeTypeId = 0;
  GameSettingsData.CurrentTeeIndex = 1;
  GameSettingsData.CurrentBasketIndex = 1;
}

Routine MultiplayerManager::KeepRequesting() {
  co_await EndOfFrame();
  while (!gameSettingsReplyReceived && Connected) {
    co_await Seconds(RequestInterval);
    // Tested again after the wait, because the reply may have come or the room may have closed in
    // the meantime.
    if (!gameSettingsReplyReceived && Connected) SendRequest(KestrinRequestData::SendGameSettings);
  }
}

void MultiplayerManager::GenerateNewHole() {
  Write("MultiplayerManager: Generating New Hole.");
  if (MultiplayerUI) MultiplayerUI->GenerateNewHole();
  Write("MultiplayerManager: OnRequestNewHole.");
  // Only a menu that listens builds the hole; until one does, nothing counts as under way.
  if (OnRequestNewHole.Count() > 0)
    pendingSettings = GameSettingsData;
  else
    pendingSettings.reset();
  // Raised after pendingSettings is set, since a listener may finish at once and call
  // NewHoleGenerated, which takes its settings from there.
  OnRequestNewHole.Raise();
}

void MultiplayerManager::NewHoleGenerated() {
  Write("MultiplayerManager: New Hole Generated.");
  // Records what was asked for when the build began. A build that did not come through
  // GenerateNewHole falls back to the current settings.
  builtSettings = pendingSettings.value_or(GameSettingsData);
  pendingSettings.reset();
  if (MultiplayerUI) MultiplayerUI->NewHoleGenerated();
}

void MultiplayerManager::GameSettingsUpdated(const KestrinGameSettingsData& settings) {
  // The host is the source of the settings, so it takes none from the peer.
  if (IsHosting()) return;
  // messageSender holds the sender's number while OnRealTimeMessageReceived passes a message on.
  if (messageSender != HostingParticipant) return DropPeerMessage("game settings not sent by the host");
  // This also refuses the record's initial seed of -1, so settings that were never filled in do
  // not build a hole.
  if (settings.Seed < 0 || settings.Seed > MaxSeed) return DropPeerMessage("a seed outside 0 to 1000000000");
  if (settings.BiomeTypeId < 0 || settings.BiomeTypeId > MaxBiome) return DropPeerMessage("a biome outside 0 to 7");
  // Against the hole actually built (or being built), not against what was last received: a
  // settings message that came while no menu could build it must still build it now.
  const bool built = builtSettings && *builtSettings == settings;
  // The guest asks repeatedly, so the same settings can arrive several times. Without this test
  // each copy would restart a build in progress.
  const bool underWay = pendingSettings && *pendingSettings == settings;
  if (!built && !underWay) {
    // Stored before GenerateNewHole, which copies GameSettingsData into pendingSettings.
    GameSettingsData = settings;
    Refresh();
    GenerateNewHole();
  }
  // Until a hole is built or under way the requests go on.
  gameSettingsReplyReceived = (builtSettings && *builtSettings == settings) || (pendingSettings && *pendingSettings == settings);
}

// Answers with the current data. A request of some other type is ignored.
void MultiplayerManager::RequestUpdated(const KestrinRequestData& request) {
  if (request.RequestType == KestrinRequestData::SendGameSettings)
    SendSettings();
  else if (request.RequestType == KestrinRequestData::SendParticipant)
    SendLocal();
}

// ---- Ready, start and play -------------------------------------------------------------------

void MultiplayerManager::SetReadyToPlay(bool ready) {
  // The start is not checked here. It is checked when a peer record arrives, and StartHole's own
  // send supplies that record to the other device.
  LocalRecord().ReadyToPlay = ready;
  if (MultiplayerUI) MultiplayerUI->SetReadyToPlay(ready);
  Refresh();
  SendLocal();
}

void MultiplayerManager::ParticipantUpdated(const KestrinParticipantData& record) {
  // A peer may describe only itself. Without this test it could overwrite this player's record by
  // sending the other number.
  if (record.ParticipantNumber != messageSender)
    return DropPeerMessage("a participant record for participant " + std::to_string(record.ParticipantNumber) +
                           " from participant " + std::to_string(messageSender));
  if (record.Throws < 0 || record.Throws > MaxPeerThrows) return DropPeerMessage("throws outside 0 to 99");
  // Must come before the clamp: NaN compares false with both bounds, so clamping cannot be relied
  // on to bring it into range.
  if (!std::isfinite(record.X) || !std::isfinite(record.Y) || !std::isfinite(record.Z))
    return DropPeerMessage("a position that is not finite");
  vec3 position(record.X, record.Y, record.Z);
  // Without a built hole there is no terrain to keep it on.
  HoleEngine* engine = HoleEngine::Instantiated() && !HoleEngine::Destroyed() ? HoleEngine::Instance() : nullptr;
  if (Terrain* terrain = engine ? engine->HoleTerrain.Get() : nullptr) {
    // The bounds are the terrain's box. For a terrain at the origin with size (100, 20, 100), an x
    // of 130 is stored as 100.
    const vec3 low = terrain->Position();
    const vec3 high = low + terrain->Data.Size();
    position = glm::clamp(position, low, high);
  }
  KestrinParticipantData& target = record.ParticipantNumber == 1 ? Participant1Data : Participant2Data;
  // All members are stored before the checks below run, so they judge the complete new state. The
  // position stored is the clamped one, not the one received.
  target.Throws = record.Throws;
  target.ReadyForNewHole = record.ReadyForNewHole;
  target.ReadyToPlay = record.ReadyToPlay;
  target.HoleCompleted = record.HoleCompleted;
  target.ReadyToEndHole = record.ReadyToEndHole;
  target.HasLeft = record.HasLeft;
  target.X = position.x;
  target.Y = position.y;
  target.Z = position.z;

  CheckForRemoteMove();
  CheckForOpponentLeft();
  // Each of these steps has a flag that lets it happen once per hole. Later records still carry
  // the same values and would otherwise start, score or end the hole again.
  if (!holeStartRequested) CheckForHoleStart();
  if (!roundCompleted) CheckForHoleCompletion();
  if (!holeEnded) CheckForHoleEnd();
  Refresh();
}

void MultiplayerManager::CheckForRemoteMove() {
  const KestrinParticipantData& remote = RemoteRecord();
  // Picks the position belonging to the other player: on participant 1's device that is
  // participant 2's.
  vec3& last = LocalParticipant == 1 ? lastParticipant2Position : lastParticipant1Position;
  const vec3 position(remote.X, remote.Y, remote.Z);
  // Records are also sent when only a flag or the throws change, and those must not be reported as
  // a move.
  if (position == last) return;
  last = position;
  OnRemoteParticipantMoved.Raise(position);
}

void MultiplayerManager::CheckForOpponentLeft() {
  // Only shows the notice. The room stays joined and Connected is unchanged.
  if (RemoteRecord().HasLeft && MultiplayerUI) MultiplayerUI->OpponentLeft();
}

void MultiplayerManager::CheckForHoleStart() {
  if (!Participant1Data.ReadyToPlay || !Participant2Data.ReadyToPlay) return;
  // Set before StartHole, so that a record handled while its listeners run cannot start the hole
  // twice.
  holeStartRequested = true;
  StartHole();
}

void MultiplayerManager::StartHole() {
  if (MultiplayerUI) MultiplayerUI->StartHole();
  Write("MultiplayerManager: OnRequestHoleStart.");
  OnRequestHoleStart.Raise();
  // Gives the other device a record to run its own start check on, as it does not check when its
  // player presses ready.
  SendLocal();
}

void MultiplayerManager::SetParticipant(const KestrinParticipantData& record) {
  LocalRecord() = record;
  // The assignment also copied the number. It has to be this player's own, or the peer drops the
  // record as not describing its sender.
  LocalRecord().ParticipantNumber = LocalParticipant;
  Refresh();
  SendLocal();
}

void MultiplayerManager::SetParticipant(const MatchPlayerState& state) {
  // Starts from a fresh record, so members the state does not carry, such as ReadyToPlay, go back
  // to false. A hole already under way relies on holeStartRequested instead.
  KestrinParticipantData record;
  record.ParticipantNumber = LocalParticipant;
  record.X = state.Position.x;
  record.Y = state.Position.y;
  record.Z = state.Position.z;
  record.Throws = state.Throws;
  record.HoleCompleted = state.HoleCompleted;
  SetParticipant(record);
}

void MultiplayerManager::CompleteHole() {
  holeCompleted = true;
  if (MultiplayerUI) MultiplayerUI->CompleteHole();
}

void MultiplayerManager::CheckForHoleCompletion() {
  if (roundCompleted || !Participant1Data.HoleCompleted || !Participant2Data.HoleCompleted) return;
  // Set before CompleteRound, so the coin is awarded once even though later records still show
  // both holes as completed.
  roundCompleted = true;
  CompleteRound();
}

void MultiplayerManager::CompleteRound() {
  const int t1 = Participant1Data.Throws, t2 = Participant2Data.Throws;
  // Fewer throws win. With 3 against 4, only participant 1's device awards a coin. Equal throws
  // award none, and each device pays only its own player.
  if ((t2 < t1 && LocalParticipant == 2) || (t1 < t2 && LocalParticipant == 1)) AwardCoin();
  if (MultiplayerUI) MultiplayerUI->CompleteRound(Participant1Data, Participant1Name, Participant2Data, Participant2Name);
  // The other device also completes the round on an incoming record, so it is sent one here.
  SendLocal();
}

void MultiplayerManager::SetReadyToEndHole() {
  LocalRecord().ReadyToEndHole = true;
  if (MultiplayerUI) MultiplayerUI->SetReadyToEndHole();
  Refresh();
  SendLocal();
  // Checked here as well as on arrival, so whichever player is second ends the hole at once. The
  // record just sent lets the other device do the same, which is why EndHole sends nothing.
  if (!holeEnded) CheckForHoleEnd();
}

void MultiplayerManager::CheckForHoleEnd() {
  if (holeEnded || !Participant1Data.ReadyToEndHole || !Participant2Data.ReadyToEndHole) return;
  holeEnded = true;
  EndHole();
}

void MultiplayerManager::EndHole() {
  // Defers the reset to the next Open, because the throws are still needed below.
  resetOnOpen = true;
  // The scores go by participant number, so both devices count alike from the same two records.
  // Throws of 3 and 4 give participant 1 a point. A tie gives none but still counts as a hole
  // played.
  const int t1 = Participant1Data.Throws, t2 = Participant2Data.Throws;
  if (t1 < t2)
    ++Participant1Score;
  else if (t2 < t1)
    ++Participant2Score;
  ++HolesPlayed;
  if (MultiplayerUI) MultiplayerUI->BindMatchScore(Participant1Score, Participant2Score, HolesPlayed);
  Write("MultiplayerManager: OnRoundCompleted.");
  // Raised last, so listeners find the scores and the pending reset already in place.
  OnRoundCompleted.Raise();
}

void MultiplayerManager::RequestReplay() {
  Write("MultiplayerManager: OnReplayRequested.");
  OnReplayRequested.Raise();
}

void MultiplayerManager::ToggleOpponentCam() {
  opponentCamOpen = !opponentCamOpen;
  if (!MultiplayerUI) return;
  if (opponentCamOpen)
    MultiplayerUI->OpenOpponentCam();
  else
    MultiplayerUI->CloseOpponentCam();
}

// ---- Leaving ---------------------------------------------------------------------------------

void MultiplayerManager::LeaveRoom(bool notify) {
  LocalRecord().HasLeft = true;
  // Has to go out before the room is left, while the peer can still be reached.
  if (notify) SendLocal();
  // When there is a room or a search to leave, RoomLeft follows from the OnLeftRoom callback.
  // Otherwise there is no callback to wait for, so it is called directly.
  if (Room().IsRoomConnected() || waitingForQuickMatch)
    NetworkBroker->AfterCallback([this] { Room().LeaveRoom(); });
  else
    RoomLeft();
}

void MultiplayerManager::ForcedLeave(bool notify) {
  Write("ForcedLeave.");
  // Read before LeaveRoom, which can lead straight to Reset and clear HoleCompleted.
  if (LocalRecord().HoleCompleted) AwardCoin();
  LeaveRoom(notify);
}

void MultiplayerManager::OnLeftRoom() {
  kestrin::NetworkBroker::CallbackScope scope(*NetworkBroker);
  Write("MultiplayerManager: OnLeftRoom.");
  RoomLeft();
}

void MultiplayerManager::RoomLeft() {
  Write("MultiplayerManager: RoomLeft.");
  Log();
  // Cleared before Open, which would otherwise treat the match as running and go to Matched
  // instead of the lobby.
  Connected = false;
  resetOnOpen = true;
  requestRoutine.Stop();
  OnForfeit.Raise();
  Open();
  if (acceptAfterLeaving) {
    // Handled after Open has reset the lobby, and cleared first so that the next departure does
    // not accept the same invitation again.
    acceptAfterLeaving = false;
    // Copied for the closure, because a new invitation may replace mLastInvitationId before it
    // runs.
    const std::string id = mLastInvitationId;
    NetworkBroker->AfterCallback([this, id] { Room().AcceptInvitation(id, this); });
    if (MultiplayerUI) MultiplayerUI->CloseInvitePanel();
    LobbyOpen = true;
    OnInviteAccepted.Raise();
  }
}

void MultiplayerManager::OnParticipantLeft(const RoomParticipant& participant, const std::string& status) {
  kestrin::NetworkBroker::CallbackScope scope(*NetworkBroker);
  // Name and status come from outside, so both are escaped and cut before they reach the log.
  Write("MultiplayerManager: OnParticipantLeft. " + matchwire::Escaped(participant.Name, 40) + " " +
        matchwire::Escaped(status, 20));
  // Other statuses are only logged. A declined invitation means no opponent is coming, so the room
  // is given up.
  if (status == "declined") ForcedLeave(true);
}

void MultiplayerManager::OnPeersDisconnected(const std::vector<std::string>&) {
  kestrin::NetworkBroker::CallbackScope scope(*NetworkBroker);
  Write("MultiplayerManager: OnPeersDisconnected.");
  Log();
  // Only shows the notice. If the room itself is gone, the next Refresh finds out and leaves.
  if (MultiplayerUI) MultiplayerUI->OpponentLeft();
}

void MultiplayerManager::OnPeersConnected(const std::vector<std::string>&) {
  Write("MultiplayerManager: OnPeersConnected.");
}

// ---- Messages --------------------------------------------------------------------------------

int MultiplayerManager::ParticipantNumberOf(const std::string& participantId) const {
  // Uses the provider's current list instead of the stored one, sorted the same way as in
  // LoadGPLobbyParticipants so the numbers agree. The result is 1 or 2 for the first two ids and 0
  // for anyone else.
  std::vector<RoomParticipant> now = Room().ConnectedParticipants();
  std::sort(now.begin(), now.end(),
            [](const RoomParticipant& a, const RoomParticipant& b) { return a.ParticipantId < b.ParticipantId; });
  for (size_t i = 0; i < now.size() && i < 2; ++i)
    if (now[i].ParticipantId == participantId) return static_cast<int>(i) + 1;
  return 0;
}

void MultiplayerManager::AwardCoin() {
  ++CoinsWon;
  PlayerManager::Instance()->GainCoins(1);
}

void MultiplayerManager::DropPeerMessage(const std::string& why) { Write("NETWORK: Dropped packet: " + why + "."); }

void MultiplayerManager::OnRealTimeMessageReceived(bool, const std::string& senderId, const std::vector<uint8_t>& data) {
  kestrin::NetworkBroker::CallbackScope scope(*NetworkBroker);
  try {
    const std::string text(data.begin(), data.end());
    const int sender = ParticipantNumberOf(senderId);
    if (sender == 0 || sender == LocalParticipant) {
      Write("NETWORK: Dropped packet from " + matchwire::Escaped(senderId, 40) +
            ", who is not the other player. Message: " + matchwire::Escaped(text));
      return;
    }
    // The handlers reached through Recieve check this number, so it is set just before the call.
    messageSender = sender;
    NetworkBroker->Recieve(text);
  } catch (const std::exception& e) {
    Write(std::string("NETWORK: A received packet failed: ") + e.what());
  }
  // Placed after the catch, so it is cleared after a failure too. 0 matches no participant.
  messageSender = 0;
}

void MultiplayerManager::SendLocal() { NetworkBroker->SendNetworkPacket(u'P', LocalRecord()); }
void MultiplayerManager::SendSettings() { NetworkBroker->SendNetworkPacket(u'G', GameSettingsData); }
void MultiplayerManager::SendRequest(int32_t type) {
  KestrinRequestData request;
  request.RequestType = type;
  NetworkBroker->SendNetworkPacket(u'R', request);
}

// ---- Invitations -----------------------------------------------------------------------------

void MultiplayerManager::InvitationReceived(const Invitation& invitation, bool fromNotification) {
  Write(std::string("OnInvitationReceived. From Notification: ") + TrueFalse(fromNotification));
  Log();
  // Only the latest invitation is remembered. Accepting and declining both act on this id.
  mLastInvitationId = invitation.Id;
  if (MultiplayerUI) MultiplayerUI->OpenInvitePanel(ShownName(invitation.FromName));
}

void MultiplayerManager::RefreshInvitations() {
  Write("Refreshing invitations.");
  try {
    // The answer may arrive after the manager is gone, so the callback tests this before using any
    // member.
    std::weak_ptr<bool> live = alive;
    Room().LoadInvitations([this, live](const ServicesStatus& status, const std::vector<Invitation>& invitations) {
      if (live.expired()) return;
      if (!status.ok) {
        Write("Refresh Invitations error: " + status.message);
        return;
      }
      Write("Got " + std::to_string(invitations.size()) + " invites.");
      // An empty list leaves an invitation received earlier in place.
      if (invitations.empty()) return;
      Write("Loading invitation panel.");
      // With several invitations waiting, the first in the list is the one offered.
      mLastInvitationId = invitations.front().Id;
      if (MultiplayerUI) MultiplayerUI->OpenInvitePanel(ShownName(invitations.front().FromName));
    });
  } catch (const std::exception& e) {
    Write(std::string("Refresh Invitations error: ") + e.what());
  }
}

void MultiplayerManager::AcceptIncomingInvitation() {
  Write("Accepting incoming invitation.");
  if (mLastInvitationId.empty()) {
    Write("No incoming invitation!");
    return;
  }
  // Must be set before leaving, because LeaveRoom can reach RoomLeft at once, and that is where
  // the invitation is accepted.
  acceptAfterLeaving = true;
  ForcedLeave(true);
}

void MultiplayerManager::DeclineIncomingInvitation() {
  Write("Declining incoming invitation.");
  if (mLastInvitationId.empty()) {
    Write("No incoming invitation!");
    return;
  }
  Room().DeclineInvitation(mLastInvitationId);
  // Forgotten, so a second accept or decline finds nothing to act on.
  mLastInvitationId.clear();
  if (MultiplayerUI) MultiplayerUI->CloseInvitePanel();
  // A running match goes on undisturbed. Without one, the lobby starts over.
  if (!Connected) {
    Reset();
    Open();
  }
}

// ---- Forwarded to the screens and avatars ----------------------------------------------------

void MultiplayerManager::ShowScore(bool show) {
  if (MultiplayerUI) MultiplayerUI->ShowScore(show);
}
void MultiplayerManager::OpenReplay() {
  if (MultiplayerUI) MultiplayerUI->OpenReplay();
}
void MultiplayerManager::CloseReplay() {
  if (MultiplayerUI) MultiplayerUI->CloseReplay();
}
void MultiplayerManager::OpenLeavingRoomNotification() {
  if (MultiplayerUI) MultiplayerUI->OpenLeavingRoomNotification();
}
void MultiplayerManager::CloseLeavingRoomNotification() {
  if (MultiplayerUI) MultiplayerUI->CloseLeavingRoomNotification();
}
void MultiplayerManager::ShowRemoteAvatar(bool show) {
  // RemoteAvatar creates the figure if it does not exist yet, so it can be hidden before its first
  // use.
  if (AvatarManager* avatars = AvatarManager::Instance()) avatars->RemoteAvatar()->SetActive(show);
}
void MultiplayerManager::ShowLocalAvatar(bool show) {
  if (AvatarManager* avatars = AvatarManager::Instance()) avatars->LocalAvatar()->SetActive(show);
}
void MultiplayerManager::MoveLocalAvatar(vec3 position) {
  if (AvatarManager* avatars = AvatarManager::Instance()) avatars->MoveLocalAvatar(position);
}

}  // namespace kestrin

#pragma once
// The match: finds an opponent (quick match or invitation), decides who hosts, has both
// devices build the same hole, starts it on both once both are ready, follows the opponent's
// throws and position, compares the throws when both have holed out (a coin to the winner),
// keeps the match score, and handles leaving, disconnection and invitations. It speaks to the
// other device only through NetworkBroker's messages, to the player through MultiplayerUI and
// to the hole session through the MatchLink it implements.
//
// Nothing from the room is taken on trust: the local player is found by the provider's
// participant id, every message must come from the participant it speaks for (a G only from
// the host), and a peer's values are checked before they touch anything.
#include <optional>
#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "core/Singleton.h"
#include "holeplay/MatchLink.h"
#include "multiplayer/MatchRecords.h"
#include "platform/Event.h"
#include "platform/Handle.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/services/GameServices.h"

namespace kestrin {

class MultiplayerUI;
class NetworkBroker;

class MultiplayerManager : public Singleton<MultiplayerManager>, public MatchLink, public RoomListener {
 public:
  static constexpr int MaxPeerThrows = 99;
  static constexpr int32_t MaxSeed = 1000000000;
  static constexpr int32_t MaxBiome = 7;

  Event<> OnMatched;
  Event<> OnLobbyClosed;
  Event<> OnRequestNewHole;
  Event<> OnRequestHoleStart;
  RemoteParticipantMovedEvent OnRemoteParticipantMoved;
  // OnRoundCompleted, OnReplayRequested, OnForfeit and OnInviteAccepted come with MatchLink.

  Handle<kestrin::MultiplayerUI> MultiplayerUI;
  Handle<kestrin::NetworkBroker> NetworkBroker;
  // The provider of rooms and invitations; none: the game's current one.
  GameServicesProvider* Services = nullptr;

  KestrinGameSettingsData GameSettingsData;
  KestrinParticipantData Participant1Data, Participant2Data;
  int LocalParticipant = 1;
  int HostingParticipant = 1;
  std::string Participant1Name, Participant2Name;
  int HolesPlayed = 0;
  int Participant1Score = 0, Participant2Score = 0;
  // Coins this device has won in the match so far (holes won, and a hole left after holing out).
  int CoinsWon = 0;
  bool LobbyOpen = false;
  bool Connected = false;
  // Seconds between the non-host's requests for the hole's settings.
  double RequestInterval = 2.0;

  // Operations of the play menu, the hole session and the game services.
  void Open();
  void Close();
  void Log() override;
  std::string StateLine() const;
  void NewHoleGenerated();
  void SetParticipant(const KestrinParticipantData& record);
  void SetParticipant(const MatchPlayerState& state) override;
  void CompleteHole() override;
  bool IsHoleCompleted() const override { return LocalRecord().HoleCompleted; }
  bool IsHosting() const { return LocalParticipant == HostingParticipant; }
  bool IsConnected() const override { return Connected; }
  void InvitationReceived(const Invitation& invitation, bool fromNotification);
  void RefreshInvitations();
  void ShowScore(bool show) override;
  void OpenReplay() override;
  void CloseReplay() override;
  void OpenLeavingRoomNotification() override;
  void CloseLeavingRoomNotification();
  void ShowRemoteAvatar(bool show) override;
  void ShowLocalAvatar(bool show) override;
  void MoveLocalAvatar(vec3 position) override;

  // Operations of the multiplayer screens' controls.
  void QuickMatch();
  void CancelQuickMatch();
  void InviteFriends();
  void OpenInvites();
  void AcceptIncomingInvitation();
  void DeclineIncomingInvitation();
  void SetReadyToPlay(bool ready);
  void SetReadyToEndHole();
  void RequestReplay();
  void ToggleOpponentCam();
  void LeaveRoom(bool notify);
  void ForcedLeave(bool notify);

  // The room's callbacks (the provider calls them in the frame's callback phase).
  void OnRoomSetupProgress(float percent) override;
  void OnRoomConnected(bool success) override;
  void OnLeftRoom() override;
  void OnParticipantLeft(const RoomParticipant& participant, const std::string& status) override;
  void OnPeersConnected(const std::vector<std::string>& participantIds) override;
  void OnPeersDisconnected(const std::vector<std::string>& participantIds) override;
  void OnRealTimeMessageReceived(bool reliable, const std::string& senderId, const std::vector<uint8_t>& data) override;

  // The broker's three events, subscribed at the first frame.
  void GameSettingsUpdated(const KestrinGameSettingsData& settings);
  void ParticipantUpdated(const KestrinParticipantData& record);
  void RequestUpdated(const KestrinRequestData& request);

  KestrinParticipantData& LocalRecord() { return LocalParticipant == 1 ? Participant1Data : Participant2Data; }
  const KestrinParticipantData& LocalRecord() const {
    return LocalParticipant == 1 ? Participant1Data : Participant2Data;
  }
  KestrinParticipantData& RemoteRecord() { return LocalParticipant == 1 ? Participant2Data : Participant1Data; }
  bool HoleStartRequested() const { return holeStartRequested; }
  bool RoundCompleted() const { return roundCompleted; }
  bool HoleEnded() const { return holeEnded; }
  bool GameSettingsReplyReceived() const { return gameSettingsReplyReceived; }
  bool WaitingForQuickMatch() const { return waitingForQuickMatch; }
  const std::string& LastInvitationId() const { return mLastInvitationId; }
  // The settings of the last hole actually built in this match, if any.
  const std::optional<KestrinGameSettingsData>& BuiltSettings() const { return builtSettings; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  GameServicesProvider& Room() const;
  void Reset();
  void Refresh();
  void LoadGPLobbyParticipants();
  void Matched();
  void RoomConnected();
  void RoomLeft();
  void GetNewHoleSettings();
  void GenerateNewHole();
  void StartHole();
  void CompleteRound();
  void EndHole();
  void CheckForRemoteMove();
  void CheckForOpponentLeft();
  void CheckForHoleStart();
  void CheckForHoleCompletion();
  void CheckForHoleEnd();
  void SendLocal();
  void SendSettings();
  void SendRequest(int32_t type);
  Routine KeepRequesting();
  // The participant number (1 or 2) of a room participant id; 0 when it is no one in the room.
  int ParticipantNumberOf(const std::string& participantId) const;
  // A peer's value that breaks the rules: logged and dropped.
  void DropPeerMessage(const std::string& why);
  void AwardCoin();
  std::string ShownName(const std::string& name) const;

  bool resetOnOpen = false;
  bool holeStartRequested = false, holeCompleted = false, roundCompleted = false, holeEnded = false;
  bool waitingForQuickMatch = false;
  bool acceptAfterLeaving = false;
  std::string mLastInvitationId;
  vec3 lastParticipant1Position{0}, lastParticipant2Position{0};
  bool opponentCamOpen = false;
  bool gameSettingsReplyReceived = false;
  Random prng;
  std::vector<RoomParticipant> participants;  // ordered by participant id
  std::optional<KestrinGameSettingsData> builtSettings, pendingSettings;
  int messageSender = 0;  // the participant number of the message being handled
  RoutineHandle requestRoutine;
  std::vector<EventToken> brokerTokens, servicesTokens;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace kestrin

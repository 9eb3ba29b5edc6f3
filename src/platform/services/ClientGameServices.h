#pragma once
// The client backends: the provider, the rewarded video and the survey service over one
// kestrin-services connection (docs/services-protocol.md). What it implements: every call of
// GameServicesProvider, RewardedVideoService and SurveyService as the protocol's requests, and
// the room, video, survey and invitation pushes as their notifications. What it does not: a
// room of more than two, unreliable messages (every message travels reliably). Callbacks and
// notifications come in the frame's callback phase, when the connection delivers them.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/GameServices.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/ServicesConnection.h"

namespace kestrin {

class ClientGameServices : public GameServicesProvider {
 public:
  // The connection is started by SignIn and stopped by SignOut.
  explicit ClientGameServices(std::shared_ptr<ServicesConnection> connection);
  ~ClientGameServices() override;

  void Activate(const Configuration& configuration) override;
  bool Activated() const override { return activated; }
  bool SignedIn() const override;
  ServicesUser User() const override;
  void SignIn(SignInCallback done) override;
  void SignOut(StatusCallback done) override;
  void SubmitScore(const std::string& leaderboardId, int64_t score, StatusCallback done) override;
  void LoadTopScores(const std::string& leaderboardId, int limit, TopScoresCallback done) override;
  void SubmitScoreWithReplays(const std::string& leaderboardId, int64_t score, std::vector<std::vector<uint8_t>> replays,
                              StatusCallback done) override;
  // Seconds a submission with replays waits for its reply (the server plays them first).
  double ReplayTimeout = 180.0;
  void UnlockAchievement(const std::string& achievementId, StatusCallback done) override;
  void LoadAchievements(AchievementsCallback done) override;
  void ListSavedGames(SavedGamesCallback done) override;
  void OpenSavedGame(const std::string& name, SavedGameOpen mode, SavedGameCallback done) override;
  void CommitSavedGame(const std::string& name, const std::string& description, std::vector<uint8_t> bytes,
                       SavedGameCallback done) override;
  void ReadSavedGame(const std::string& name, SavedGameBytesCallback done) override;
  void DeleteSavedGame(const std::string& name, StatusCallback done) override;
  void CreateQuickGame(int minOpponents, int maxOpponents, int variant, RoomListener* listener) override;
  void LeaveRoom() override;
  bool IsRoomConnected() const override;
  std::vector<RoomParticipant> ConnectedParticipants() const override;
  std::string LocalParticipantId() const override;
  void SendMessageToAll(bool reliable, const std::vector<uint8_t>& data, StatusCallback done) override;
  void LoadOnlinePlayers(PlayersCallback done) override;
  void Invite(const std::string& playerId, int variant, RoomListener* listener, StatusCallback done) override;
  void LoadInvitations(InvitationsCallback done) override;
  void AcceptInvitation(const std::string& invitationId, RoomListener* listener, StatusCallback done) override;
  void DeclineInvitation(const std::string& invitationId, StatusCallback done) override;
  void SetInvitationHandler(InvitationHandler handler) override;

  ServicesConnection& Connection() { return *connection; }

 private:
  struct State;
  void Debug(const std::string& line) const;
  std::shared_ptr<ServicesConnection> connection;
  std::shared_ptr<State> state;
  bool activated = false;
};

class ClientRewardedVideos : public RewardedVideoService {
 public:
  explicit ClientRewardedVideos(std::shared_ptr<ServicesConnection> connection);
  ~ClientRewardedVideos() override;
  void Load(const std::string& adUnitId, const std::vector<std::string>& testDevices) override;
  bool IsLoaded() const override { return loaded; }
  void Show() override;

 private:
  std::shared_ptr<ServicesConnection> connection;
  EventToken pushToken = 0;
  bool loaded = false;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

class ClientSurveys : public SurveyService {
 public:
  explicit ClientSurveys(std::shared_ptr<ServicesConnection> connection);
  ~ClientSurveys() override;
  void Initialize(const std::string& appKey, const std::string& userId) override;
  bool Initialized() const override { return initialized; }
  bool IsSurveyAvailable() const override { return available; }
  bool ShowRewardCentre() override;

 private:
  void RefreshAvailability();
  std::shared_ptr<ServicesConnection> connection;
  EventToken pushToken = 0;
  bool initialized = false;
  bool available = false;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace kestrin

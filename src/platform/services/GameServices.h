#pragma once
// The game-services provider as the game sees it: sign-in, leaderboards, achievements, cloud
// saved games, real-time rooms with reliable messages, and invitations. Every request completes
// through its callback exactly once, on the main thread: at once (the null backend) or in a
// later frame's callback phase (the client backend), success or failure, also when the
// connection goes. Room events reach the RoomListener given when the room was asked for.
// One backend is current at a time; the default is the null backend (never signed in). The
// game reaches it only through the services layer's managers.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrin {

// How a request ended. `code` is empty on success, else the provider's code ("not_found",
// "exists", "not_signed_in", "timeout", "disconnected" ...); `message` is one sentence.
struct ServicesStatus {
  bool ok = false;
  std::string code;
  std::string message;

  // "Success", or the code: what the progress screens show as the status name.
  std::string Name() const { return ok ? "Success" : (code.empty() ? "Failure" : code); }
  static ServicesStatus Success() { return {true, {}, {}}; }
  static ServicesStatus Failure(std::string code, std::string message) { return {false, std::move(code), std::move(message)}; }
};

struct ServicesUser {
  std::string Id;    // the provider's player id
  std::string Name;  // display name
};

struct LeaderboardEntry {
  int64_t Rank = 0;  // 1 is the best (lowest) score; equal scores share a rank
  std::string PlayerId;
  std::string Name;
  int64_t Score = 0;
};

struct LeaderboardPage {
  std::vector<LeaderboardEntry> Entries;  // best first
  std::optional<LeaderboardEntry> Own;    // the signed-in player's, wherever it ranks
  int64_t Total = 0;                      // players on the board
};

struct AchievementState {
  std::string Id;
  bool Unlocked = false;
  int64_t UnlockedAtMs = 0;  // ms since 1970 UTC; 0 while locked
};

struct SavedGameMeta {
  std::string Name;
  std::string Description;
  int64_t ModifiedMs = 0;
  int64_t Size = 0;      // bytes of the last commit; 0 for a name opened but never committed
  bool Created = false;  // the open made this name
};

enum class SavedGameOpen {
  Existing,    // only a name that exists ("not_found" otherwise)
  CreateOnly,  // only a name that does not exist yet ("exists" otherwise): a new save
  Any,
};

struct RoomParticipant {
  std::string ParticipantId;  // the provider's id within the room; ordered by arrival
  std::string PlayerId;
  std::string Name;
};

struct Invitation {
  std::string Id;
  std::string Room;
  std::string FromPlayerId;
  std::string FromName;
  int Variant = 0;
  int64_t CreatedMs = 0;
};

struct OnlinePlayer {
  std::string PlayerId;
  std::string Name;
};

// What a room tells the match session. Every call comes on the main thread.
class RoomListener {
 public:
  virtual ~RoomListener() = default;
  virtual void OnRoomSetupProgress(float /*percent*/) {}
  virtual void OnRoomConnected(bool /*success*/) {}
  virtual void OnLeftRoom() {}
  // status: "left", "disconnected" or "declined".
  virtual void OnParticipantLeft(const RoomParticipant& /*participant*/, const std::string& /*status*/) {}
  virtual void OnPeersConnected(const std::vector<std::string>& /*participantIds*/) {}
  virtual void OnPeersDisconnected(const std::vector<std::string>& /*participantIds*/) {}
  // senderId is stamped by the provider from the sending connection, never read from the data.
  virtual void OnRealTimeMessageReceived(bool /*reliable*/, const std::string& /*senderId*/,
                                         const std::vector<uint8_t>& /*data*/) {}
};

class GameServicesProvider {
 public:
  using StatusCallback = std::function<void(const ServicesStatus&)>;
  using SignInCallback = std::function<void(const ServicesStatus&, const ServicesUser&)>;
  using TopScoresCallback = std::function<void(const ServicesStatus&, const LeaderboardPage&)>;
  using AchievementsCallback = std::function<void(const ServicesStatus&, const std::vector<AchievementState>&)>;
  using SavedGamesCallback = std::function<void(const ServicesStatus&, const std::vector<SavedGameMeta>&)>;
  using SavedGameCallback = std::function<void(const ServicesStatus&, const SavedGameMeta&)>;
  using SavedGameBytesCallback = std::function<void(const ServicesStatus&, const SavedGameMeta&, const std::vector<uint8_t>&)>;
  using PlayersCallback = std::function<void(const ServicesStatus&, const std::vector<OnlinePlayer>&)>;
  using InvitationsCallback = std::function<void(const ServicesStatus&, const std::vector<Invitation>&)>;
  // One handler at a time; fromNotification: the player opened the game from the invitation.
  using InvitationHandler = std::function<void(const Invitation&, bool fromNotification)>;

  struct Configuration {
    std::string ApplicationId;  // issued by the provider for the game
    bool SavedGames = true;
    // The backend's own log lines (requests and their outcomes, never a token or a key).
    bool DebugLog = false;
  };

  virtual ~GameServicesProvider() = default;

  // Once, before the first sign-in.
  virtual void Activate(const Configuration& configuration) = 0;
  virtual bool Activated() const = 0;

  virtual bool SignedIn() const = 0;
  // The signed-in player; empty fields while signed out.
  virtual ServicesUser User() const = 0;
  virtual void SignIn(SignInCallback done) = 0;
  // SignedIn() is false when this returns.
  virtual void SignOut(StatusCallback done) = 0;

  // Keeps each player's lowest score.
  virtual void SubmitScore(const std::string& leaderboardId, int64_t score, StatusCallback done) = 0;
  virtual void LoadTopScores(const std::string& leaderboardId, int limit, TopScoresCallback done) = 0;
  // As SubmitScore, with the replays that prove the score (each one replay file's bytes; a
  // course round's holes in order). A board that requires replays refuses a score without
  // them; a checking server refuses one the replays do not reproduce ("replay_invalid",
  // "score_mismatch"). A backend that cannot carry replays submits the score alone.
  virtual void SubmitScoreWithReplays(const std::string& leaderboardId, int64_t score,
                                      std::vector<std::vector<uint8_t>> replays, StatusCallback done) {
    (void)replays;
    SubmitScore(leaderboardId, score, std::move(done));
  }

  // Reports the achievement as 100 % complete; again is no change.
  virtual void UnlockAchievement(const std::string& achievementId, StatusCallback done) = 0;
  virtual void LoadAchievements(AchievementsCallback done) = 0;

  // Committed games, newest first.
  virtual void ListSavedGames(SavedGamesCallback done) = 0;
  virtual void OpenSavedGame(const std::string& name, SavedGameOpen mode, SavedGameCallback done) = 0;
  // Description and bytes change together; an opened name only.
  virtual void CommitSavedGame(const std::string& name, const std::string& description, std::vector<uint8_t> bytes,
                               SavedGameCallback done) = 0;
  virtual void ReadSavedGame(const std::string& name, SavedGameBytesCallback done) = 0;
  virtual void DeleteSavedGame(const std::string& name, StatusCallback done) = 0;

  // Rooms: one at a time. The listener is not owned and must outlive the room.
  virtual void CreateQuickGame(int minOpponents, int maxOpponents, int variant, RoomListener* listener) = 0;
  virtual void LeaveRoom() = 0;
  virtual bool IsRoomConnected() const = 0;
  // Ordered by participant id.
  virtual std::vector<RoomParticipant> ConnectedParticipants() const = 0;
  // This player's participant id in the room; empty outside one.
  virtual std::string LocalParticipantId() const = 0;
  // To every other participant, in order, each once.
  virtual void SendMessageToAll(bool reliable, const std::vector<uint8_t>& data, StatusCallback done = {}) = 0;

  virtual void LoadOnlinePlayers(PlayersCallback done) = 0;
  // Opens a room for the invitation; the invitee's acceptance connects it.
  virtual void Invite(const std::string& playerId, int variant, RoomListener* listener, StatusCallback done) = 0;
  // Addressed to this player, oldest first.
  virtual void LoadInvitations(InvitationsCallback done) = 0;
  virtual void AcceptInvitation(const std::string& invitationId, RoomListener* listener, StatusCallback done = {}) = 0;
  virtual void DeclineInvitation(const std::string& invitationId, StatusCallback done = {}) = 0;
  // Replaces the handler (an empty one removes it); never two at once.
  virtual void SetInvitationHandler(InvitationHandler handler) = 0;
};

// Not signed in, ever: every request fails at once with "not_signed_in"; no room is ever made.
class NullGameServices : public GameServicesProvider {
 public:
  void Activate(const Configuration&) override { activated = true; }
  bool Activated() const override { return activated; }
  bool SignedIn() const override { return false; }
  ServicesUser User() const override { return {}; }
  void SignIn(SignInCallback done) override;
  void SignOut(StatusCallback done) override;
  void SubmitScore(const std::string&, int64_t, StatusCallback done) override;
  void LoadTopScores(const std::string&, int, TopScoresCallback done) override;
  void UnlockAchievement(const std::string&, StatusCallback done) override;
  void LoadAchievements(AchievementsCallback done) override;
  void ListSavedGames(SavedGamesCallback done) override;
  void OpenSavedGame(const std::string&, SavedGameOpen, SavedGameCallback done) override;
  void CommitSavedGame(const std::string&, const std::string&, std::vector<uint8_t>, SavedGameCallback done) override;
  void ReadSavedGame(const std::string&, SavedGameBytesCallback done) override;
  void DeleteSavedGame(const std::string&, StatusCallback done) override;
  void CreateQuickGame(int, int, int, RoomListener* listener) override;
  void LeaveRoom() override {}
  bool IsRoomConnected() const override { return false; }
  std::vector<RoomParticipant> ConnectedParticipants() const override { return {}; }
  std::string LocalParticipantId() const override { return {}; }
  void SendMessageToAll(bool, const std::vector<uint8_t>&, StatusCallback done) override;
  void LoadOnlinePlayers(PlayersCallback done) override;
  void Invite(const std::string&, int, RoomListener*, StatusCallback done) override;
  void LoadInvitations(InvitationsCallback done) override;
  void AcceptInvitation(const std::string&, RoomListener*, StatusCallback done) override;
  void DeclineInvitation(const std::string&, StatusCallback done) override;
  void SetInvitationHandler(InvitationHandler) override {}

  int SignInAttempts() const { return signInAttempts; }

 private:
  bool activated = false;
  int signInAttempts = 0;
};

class GameServices {
 public:
  // The current backend; the null backend until one is installed.
  static GameServicesProvider& Provider();
  // Installs a backend (nullptr restores the null backend).
  static void Install(std::shared_ptr<GameServicesProvider> provider);
};

}  // namespace kestrin

#pragma once
// The services server's message handler: every connection's messages in, replies, pushes and
// closes out, with the rooms, queues, invitations and simulations in memory and everything
// lasting in the Store. It knows no sockets (the Server feeds it; a fuzzer can too) and runs on
// one thread. The protocol is docs/services-protocol.md.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "server/Accounts.h"
#include "server/ServerConfig.h"
#include "server/Store.h"

namespace kestrin::server {

using ConnId = uint64_t;

// How the hub reaches connections and time.
class Outbox {
 public:
  virtual ~Outbox() = default;
  virtual void Text(ConnId conn, std::string message) = 0;
  virtual void Binary(ConnId conn, std::vector<uint8_t> bytes) = 0;
  // Closes after what is already queued for the connection has gone out.
  virtual void Close(ConnId conn, uint16_t code, const std::string& reason) = 0;
  // Runs `task` on the hub's thread after `ms` milliseconds (the simulations' delays).
  virtual void After(int ms, std::function<void()> task) = 0;
  // Milliseconds since 1970 UTC.
  virtual int64_t Now() = 0;
  // The handler's log: connections, sign-ins and refusals; never a token or a body.
  virtual void Log(const std::string& line) { (void)line; }
  // Runs `task` on the hub's thread soon; callable from any thread where the outbox's After
  // is (the server's outbox is; a test's single-threaded one needs only its own thread).
  virtual void Post(std::function<void()> task) { After(0, std::move(task)); }
};

// What checking a submission's replays came to.
struct ReplayCheck {
  enum class Result {
    Reproduced,  // every replay played: `score` is the sum of their scores
    Refused,     // a replay does not reproduce, or cannot be played: `message` says which
    Failed,      // the check itself could not run (time limit, checker fault): nothing is known
    Busy,        // too many checks are waiting
  };
  Result result = Result::Failed;
  int64_t score = 0;
  std::string message;  // one sentence for people; never a path of the server's
};

// Plays a submission's replays again (kestrin-services --verify-with).
class ReplayVerifier {
 public:
  virtual ~ReplayVerifier() = default;
  // `args` follow each replay's file for the checker (a day's board: "--daily", the day);
  // `done` runs exactly once, on any thread.
  virtual void Verify(std::vector<std::vector<uint8_t>> replays, std::vector<std::string> args,
                      std::function<void(ReplayCheck)> done) = 0;
};

struct HubLimits {
  size_t maxMessage = 64 * 1024;
  size_t maxSavedGame = 8 * 1024 * 1024;
  int maxDepth = 32;
};

struct HubStats {
  int64_t connections = 0, signedIn = 0, rooms = 0, queued = 0, invitations = 0;
};

constexpr int kProtocolVersion = 1;

class Hub {
 public:
  // Without a verifier, replays are taken unchecked and boards that require them refuse scores.
  Hub(Store& store, ServerConfig config, Outbox& outbox, bool insecureDev, HubLimits limits = {},
      ReplayVerifier* verifier = nullptr);
  ~Hub();

  void Opened(ConnId conn);
  void Text(ConnId conn, std::string_view message);
  void Binary(ConnId conn, std::vector<uint8_t> bytes);
  // The connection is gone (closed by either side or lost): its rooms and queues are left.
  void Closed(ConnId conn);
  // The largest message the connection may send next (a saved game's body when one is announced).
  size_t NextReadLimit(ConnId conn) const;
  HubStats Stats() const;

 private:
  struct Conn;
  struct Room;
  struct Invitation;
  struct Refusal;
  struct Fatal;
  struct Submission;
  using After = std::vector<std::function<void()>>;
  using Handler = nlohmann::json (Hub::*)(Conn&, const nlohmann::json&, After&);

  void Fail(Conn& c, const Fatal& f, const nlohmann::json* id);
  void Send(ConnId conn, const nlohmann::json& message);
  void Reply(Conn& c, const nlohmann::json& id, const nlohmann::json& result);
  void Refuse(Conn& c, const nlohmann::json& id, const std::string& code, const std::string& message);
  void FinishCommit(Conn& c, std::vector<uint8_t> bytes);
  Submission PrepareSubmit(Conn& c, const nlohmann::json& req, bool withReplays);
  void CheckFamily(const Submission& s, int64_t player);
  nlohmann::json StoreScore(const Submission& s, int64_t player);
  void FinishUpload(Conn& c);
  void FinishVerified(ConnId conn, const nlohmann::json& id, int64_t player, const Submission& s, const ReplayCheck& check);
  void LeaveRoom(Conn& c, const std::string& status);
  void Connect(Room& room);
  nlohmann::json Participants(const Room& room) const;
  nlohmann::json InvitationJson(const Invitation& inv) const;
  void WithdrawInvitations(const std::string& roomId, const std::string& keep = {});
  Room& NewRoom(int variant);
  void JoinRoom(Conn& c, Room& room);
  void RunVideo(ConnId conn, uint64_t seq);

  nlohmann::json Hello(Conn&, const nlohmann::json&, After&);
  nlohmann::json SignIn(Conn&, const nlohmann::json&, After&);
  nlohmann::json SignOut(Conn&, const nlohmann::json&, After&);
  nlohmann::json BoardList(Conn&, const nlohmann::json&, After&);
  nlohmann::json BoardSubmit(Conn&, const nlohmann::json&, After&);
  nlohmann::json BoardTop(Conn&, const nlohmann::json&, After&);
  nlohmann::json AchievementUnlock(Conn&, const nlohmann::json&, After&);
  nlohmann::json AchievementList(Conn&, const nlohmann::json&, After&);
  nlohmann::json SavedList(Conn&, const nlohmann::json&, After&);
  nlohmann::json SavedOpen(Conn&, const nlohmann::json&, After&);
  nlohmann::json SavedCommit(Conn&, const nlohmann::json&, After&);
  nlohmann::json SavedRead(Conn&, const nlohmann::json&, After&);
  nlohmann::json SavedDelete(Conn&, const nlohmann::json&, After&);
  nlohmann::json MatchQuick(Conn&, const nlohmann::json&, After&);
  nlohmann::json RoomParticipants(Conn&, const nlohmann::json&, After&);
  nlohmann::json RoomSend(Conn&, const nlohmann::json&, After&);
  nlohmann::json RoomLeave(Conn&, const nlohmann::json&, After&);
  nlohmann::json PlayersOnline(Conn&, const nlohmann::json&, After&);
  nlohmann::json InviteSend(Conn&, const nlohmann::json&, After&);
  nlohmann::json InviteList(Conn&, const nlohmann::json&, After&);
  nlohmann::json InviteAccept(Conn&, const nlohmann::json&, After&);
  nlohmann::json InviteDecline(Conn&, const nlohmann::json&, After&);
  nlohmann::json VideoLoad(Conn&, const nlohmann::json&, After&);
  nlohmann::json VideoIsLoaded(Conn&, const nlohmann::json&, After&);
  nlohmann::json VideoShow(Conn&, const nlohmann::json&, After&);
  nlohmann::json SurveyInit(Conn&, const nlohmann::json&, After&);
  nlohmann::json SurveyAvailable(Conn&, const nlohmann::json&, After&);
  nlohmann::json SurveyShow(Conn&, const nlohmann::json&, After&);
  nlohmann::json SurveyLedger(Conn&, const nlohmann::json&, After&);
  nlohmann::json ServerStats(Conn&, const nlohmann::json&, After&);

  Store& store;
  Accounts accounts;
  ServerConfig config;
  Outbox& outbox;
  bool insecureDev;
  HubLimits limits;
  ReplayVerifier* verifier;
  // Checks that answer after the hub has gone do nothing.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::map<std::string, std::pair<Handler, bool>> handlers;  // op -> handler, needs sign-in
  std::map<ConnId, std::unique_ptr<Conn>> conns;
  std::set<int64_t> verifyingPlayers;  // players with a submission's replays being checked
  std::map<std::string, std::unique_ptr<Room>> rooms;
  std::map<int, std::vector<std::string>> waiting;  // variant -> queued rooms, oldest first
  std::map<std::string, std::unique_ptr<Invitation>> invitations;
  uint64_t nextRoom = 1, nextInvitation = 1, nextVideo = 1;
};

}  // namespace kestrin::server

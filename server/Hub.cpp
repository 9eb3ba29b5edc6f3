/*
 * Runs the service's request protocol for its connections: each text message is checked, matched
 * to a handler by its op and answered with one reply carrying the request's id. Handlers end by
 * returning a result, by throwing Refusal (error reply, connection stays) or by throwing Fatal
 * (connection closes). Work that must follow the reply goes into the After list, which Text runs
 * once the reply is sent. Two requests, saved.commit and leaderboard.submit with replays, are
 * answered only after binary messages arrive. Connections, rooms, waiting lists and invitations
 * are plain maps without locks, so results from other threads come back through outbox.Post.
 */
#include "server/Hub.h"

#include <algorithm>
#include <limits>

namespace kestrin::server {

using nlohmann::json;

namespace {
// 2^53 - 1, or 9007199254740991, is the largest integer up to which a double holds every whole
// number exactly, so JSON clients that read numbers as doubles keep ids and scores intact.
constexpr int64_t kMaxId = (int64_t{1} << 53) - 1;
// WebSocket close codes, chosen by the kind of fault: a message out of sequence, text that is no
// JSON object, a request that breaks the rules, and a size over a limit.
constexpr uint16_t kCloseProtocol = 1002, kCloseInvalidData = 1007, kClosePolicy = 1008, kCloseTooBig = 1009;

// Objects and arrays nested deeper than `limit`, counted outside strings.
bool TooDeep(std::string_view text, int limit) {
  // Depth rises on each opening bracket and falls on each closing one: {"a":[1]} reaches 2, so a
  // limit of 1 stops it at the square bracket. Brackets need not match here. A stray closer can
  // push the depth below zero, but the JSON parser then rejects the text.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char ch : text) {
    if (inString) {
      // The character after a backslash is skipped whatever it is, so an escaped quote does not
      // end the string and expose its brackets to the count.
      if (escaped) escaped = false;
      else if (ch == '\\') escaped = true;
      else if (ch == '"') inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '{' || ch == '[') {
      if (++depth > limit) return true;
    } else if (ch == '}' || ch == ']') {
      --depth;
    }
  }
  return false;
}

// Accepts 1 to 100 bytes of ASCII letters, digits, space, underscore, hyphen and dot, with no
// leading dot or space. SavedCommit relies on a zero byte failing here: it stores one as the name
// when the field had the wrong type.
bool ValidSaveName(const std::string& name) {
  if (name.empty() || name.size() > 100 || name.front() == '.' || name.front() == ' ') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
              c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool HasControl(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from turning negative where char is
    // signed and passing for control characters.
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

bool ValidGuid(const std::string& g) {
  if (g.size() != 36) return false;
  for (size_t i = 0; i < g.size(); ++i) {
    // Dashes must stand at 8, 13, 18 and 23, which gives groups of 8, 4, 4, 4 and 12 hex digits in
    // either case.
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? g[i] != '-' : !std::isxdigit(static_cast<unsigned char>(g[i]))) return false;
  }
  return true;
}

// Row 7 becomes "pl7". The text is never parsed back; InviteSend finds a player by building this
// id for each connection and comparing.
std::string PlayerId(int64_t row) { return "pl" + std::to_string(row); }
}  // namespace

// Thrown to answer one request with an error while the connection lives on. It does not derive
// from std::exception, so each place that runs throwing code needs its own catch for it.
struct Hub::Refusal {
  std::string code, message;
};

// Thrown when the connection cannot go on. Fail sends code and message as an error reply if a
// request id is known, then closes with the WebSocket code in close.
struct Hub::Fatal {
  uint16_t close;
  std::string code, message;
};

// A score that has passed PrepareSubmit. It is copied into the verifier's callback, so the family
// pointer must stay valid until the check has ended; it is null for a board outside any family.
struct Hub::Submission {
  std::string board;
  int64_t score = 0;
  const BoardFamily* family = nullptr;
  std::string suffix;
};

// State of one connection, from Opened to Closed. expectingBody and upload are never both set:
// while either one waits, Text treats another request as fatal, so no second handler can start.
struct Hub::Conn {
  ConnId id = 0;
  // Fail sets dead, and the entry then stays in the map until the transport reports Closed. Code
  // that looks a connection up later has to test dead as well as presence.
  bool greeted = false, dead = false;
  std::optional<PlayerRecord> player;
  std::string room;
  // A saved.commit waiting for its body.
  bool expectingBody = false;
  json commitId;
  std::string commitName, commitDescription;
  size_t commitSize = 0;
  // A leaderboard.submit waiting for its replays' bytes, and one being checked.
  struct Upload {
    // The whole request is kept, because its board and score are read only after the last body has
    // arrived.
    json id, request;
    std::vector<size_t> sizes;
    std::vector<std::vector<uint8_t>> bodies;
  };
  std::optional<Upload> upload;
  // The simulated video.
  enum class Video { None, Loading, Loaded, Showing } video = Video::None;
  // Goes up on every load, show and sign-out. A timer remembers the value it started with and does
  // nothing if it has changed, which is how an outdated video event is dropped.
  uint64_t videoSeq = 0;
  std::string videoUnit, videoMode;
  bool surveyReady = false;
};

// A room holds one connection until a quick match or an accepted invitation brings the second, and
// Connect then marks it connected. The first member to leave ends it for good, yet it stays in the
// map until the last member has gone.
struct Hub::Room {
  struct Member {
    ConnId conn;
    std::string participantId;
    int64_t player;
    std::string name;
  };
  std::string id;
  int variant = 0;
  std::vector<Member> members;
  bool queued = false, connected = false, ended = false;
  // Numbers are handed out once and never reused, so a participant id names the same party for the
  // room's whole life.
  int nextParticipant = 1;
  std::string NextParticipant() { return "p" + std::to_string(nextParticipant++); }
};

// An open offer to one player to join a room. Names are copied in, so a decline can be reported
// without looking the player up again. participantId is reserved when the invitation is sent, so a
// decline and a join both use the id the room already set aside.
struct Hub::Invitation {
  std::string id, room, participantId;
  ConnId fromConn = 0;
  int64_t fromPlayer = 0, toPlayer = 0;
  std::string fromName, toName;
  int variant = 0;
  int64_t created = 0;
};

Hub::Hub(Store& s, ServerConfig c, Outbox& o, bool dev, HubLimits l, ReplayVerifier* v)
    : store(s), accounts(s), config(std::move(c)), outbox(o), insecureDev(dev), limits(l), verifier(v) {
  // The flag beside each handler says whether the op needs a signed-in player. Text enforces it,
  // so handlers marked true may use c.player without a test. hello also sends these keys to the
  // client as its list of operations.
  handlers = {
      {"hello", {&Hub::Hello, false}},
      {"signIn", {&Hub::SignIn, false}},
      {"signOut", {&Hub::SignOut, true}},
      {"leaderboard.list", {&Hub::BoardList, true}},
      {"leaderboard.submit", {&Hub::BoardSubmit, true}},
      {"leaderboard.top", {&Hub::BoardTop, true}},
      {"achievement.unlock", {&Hub::AchievementUnlock, true}},
      {"achievement.list", {&Hub::AchievementList, true}},
      {"saved.list", {&Hub::SavedList, true}},
      {"saved.open", {&Hub::SavedOpen, true}},
      {"saved.commit", {&Hub::SavedCommit, true}},
      {"saved.read", {&Hub::SavedRead, true}},
      {"saved.delete", {&Hub::SavedDelete, true}},
      {"match.quick", {&Hub::MatchQuick, true}},
      {"room.participants", {&Hub::RoomParticipants, true}},
      {"room.send", {&Hub::RoomSend, true}},
      {"room.leave", {&Hub::RoomLeave, true}},
      {"players.online", {&Hub::PlayersOnline, true}},
      {"invite.send", {&Hub::InviteSend, true}},
      {"invite.list", {&Hub::InviteList, true}},
      {"invite.accept", {&Hub::InviteAccept, true}},
      {"invite.decline", {&Hub::InviteDecline, true}},
      {"video.load", {&Hub::VideoLoad, true}},
      {"video.isLoaded", {&Hub::VideoIsLoaded, true}},
      {"video.show", {&Hub::VideoShow, true}},
      {"survey.init", {&Hub::SurveyInit, true}},
      {"survey.available", {&Hub::SurveyAvailable, true}},
      {"survey.show", {&Hub::SurveyShow, true}},
      {"survey.ledger", {&Hub::SurveyLedger, true}},
      {"server.stats", {&Hub::ServerStats, true}},
  };
}

// A finished replay check reads this flag through a weak pointer before it calls FinishVerified,
// so a completion still queued when the hub goes does nothing.
Hub::~Hub() { *alive = false; }

// ---- fields ----


#define KESTRIN_FIELD_TYPE_ERROR(key, what) \
  throw Fatal { kClosePolicy, "bad_request", std::string("The field '") + key + "' must be " + what + "." }

namespace {
// Returns null for a missing field and for an explicit JSON null, so both count as absent. The
// pointer leads into req and lasts only as long as req does.
const json* Field(const json& req, const char* key) {
  auto it = req.find(key);
  return it == req.end() || it->is_null() ? nullptr : &*it;
}
}  // namespace

// Typed field readers: a wrong type is fatal, a missing required field a refusal.
#define STR_FIELD(var, req, key, required)                                                    \
  std::optional<std::string> var;                                                             \
  if (const json* f_ = Field(req, key)) {                                                     \
    if (!f_->is_string()) KESTRIN_FIELD_TYPE_ERROR(key, "text");                              \
    var = f_->get<std::string>();                                                             \
  } else if (required) {                                                                      \
    throw Refusal{"bad_request", std::string("The field '") + key + "' is missing."};         \
  }
// Whole numbers only: 5.0 parses as a float and is fatal. Values above 2^53 - 1 are refused while
// still unsigned, before the conversion to int64_t could wrap them. Negative values pass without a
// lower bound, so each caller checks its own range.
#define INT_FIELD(var, req, key, required)                                                    \
  std::optional<int64_t> var;                                                                 \
  if (const json* f_ = Field(req, key)) {                                                     \
    if (!f_->is_number_integer()) KESTRIN_FIELD_TYPE_ERROR(key, "an integer");                \
    if (f_->is_number_unsigned() && f_->get<uint64_t>() > uint64_t(kMaxId))                   \
      throw Refusal{"bad_request", std::string("The field '") + key + "' is out of range."};  \
    var = f_->get<int64_t>();                                                                 \
  } else if (required) {                                                                      \
    throw Refusal{"bad_request", std::string("The field '") + key + "' is missing."};         \
  }
// An absent flag leaves the optional empty, and the caller picks the default with value_or: dev
// counts as false, reliable as true.
#define BOOL_FIELD(var, req, key)                                            \
  std::optional<bool> var;                                                   \
  if (const json* f_ = Field(req, key)) {                                    \
    if (!f_->is_boolean()) KESTRIN_FIELD_TYPE_ERROR(key, "true or false");   \
    var = f_->get<bool>();                                                   \
  }

// ---- connections ----

void Hub::Opened(ConnId id) {
  auto c = std::make_unique<Conn>();
  c->id = id;
  conns[id] = std::move(c);
}

// The connection must still be in the map while LeaveRoom tells the other members and withdraws
// invitations; it is erased last. A replay check in progress goes on, and its result then finds no
// connection to answer.
void Hub::Closed(ConnId id) {
  auto it = conns.find(id);
  if (it == conns.end()) return;
  Conn& c = *it->second;
  LeaveRoom(c, "disconnected");
  if (c.player) outbox.Log("signed out (connection closed): " + c.player->name);
  conns.erase(it);
}

// Tells the transport how large the next message may be. Announced bodies can be far larger than a
// request, so the limit follows the announcement and falls back to maxMessage afterwards.
size_t Hub::NextReadLimit(ConnId id) const {
  auto it = conns.find(id);
  if (it != conns.end() && it->second->expectingBody) return it->second->commitSize;
  if (it != conns.end() && it->second->upload) {
    auto& u = *it->second->upload;
    // The number of bodies received is the index of the next one: with sizes 900 and 1200 and one
    // body in, this gives 1200. The index stays in range because BoardSubmit refuses an empty list
    // and FinishUpload clears the upload once the last body is in.
    return u.sizes[u.bodies.size()];
  }
  return limits.maxMessage;
}

HubStats Hub::Stats() const {
  HubStats s;
  s.connections = static_cast<int64_t>(conns.size());
  // Counts connections, so a player signed in on two of them counts twice.
  for (auto& [id, c] : conns) s.signedIn += c->player ? 1 : 0;
  s.rooms = static_cast<int64_t>(rooms.size());
  for (auto& [v, list] : waiting) s.queued += static_cast<int64_t>(list.size());
  s.invitations = static_cast<int64_t>(invitations.size());
  return s;
}

void Hub::Send(ConnId conn, const json& message) {
  // The replace handler swaps invalid UTF-8 for the replacement character. By default dump would
  // throw on such text, and Send is also called from timers and posted tasks, outside the catch
  // blocks in Text.
  outbox.Text(conn, message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Hub::Reply(Conn& c, const json& id, const json& result) { Send(c.id, json{{"id", id}, {"ok", true}, {"result", result}}); }

void Hub::Refuse(Conn& c, const json& id, const std::string& code, const std::string& message) {
  Send(c.id, json{{"id", id}, {"ok", false}, {"error", {{"code", code}, {"message", message}}}});
}

// Ends a connection after a fatal fault. With an id the error reply goes out first, since nothing
// can follow the close. Clearing both body states returns NextReadLimit to the ordinary limit, and
// LeaveRoom runs now so that the other members need not wait for Closed. When Closed comes, its
// own LeaveRoom finds no room and does nothing.
void Hub::Fail(Conn& c, const Fatal& f, const json* id) {
  if (id) Refuse(c, *id, f.code, f.message);
  outbox.Log("closing connection " + std::to_string(c.id) + ": " + f.message);
  c.dead = true;
  c.expectingBody = false;
  c.upload.reset();
  LeaveRoom(c, "disconnected");
  outbox.Close(c.id, f.close, f.message);
}

// The order of the checks matters: size before anything reads the text, then the body states, then
// nesting before a JSON tree is built, and the id before the op so that later errors can name
// their request. Faults found before a valid id is known close the connection without an error
// reply.
void Hub::Text(ConnId id, std::string_view text) {
  auto it = conns.find(id);
  if (it == conns.end() || it->second->dead) return;
  Conn& c = *it->second;
  if (text.size() > limits.maxMessage) return Fail(c, Fatal{kCloseTooBig, "too_large", "The message is over 64 KiB."}, nullptr);
  if (c.expectingBody) {
    // Copied, because Fail clears the connection's state while it still holds this pointer.
    json commitId = c.commitId;
    return Fail(c, Fatal{kCloseProtocol, "bad_request", "The saved game's bytes were expected as a binary message."},
                &commitId);
  }
  if (c.upload) {
    json submitId = c.upload->id;
    return Fail(c, Fatal{kCloseProtocol, "bad_request", "The replays' bytes were expected as binary messages."},
                &submitId);
  }
  if (TooDeep(text, limits.maxDepth))
    return Fail(c, Fatal{kClosePolicy, "bad_request", "The message is nested too deeply."}, nullptr);
  // With exceptions off, bad JSON gives a discarded value instead of a throw.
  json req = json::parse(text.begin(), text.end(), nullptr, false);
  if (req.is_discarded() || !req.is_object())
    return Fail(c, Fatal{kCloseInvalidData, "bad_request", "The message is not a JSON object."}, nullptr);
  auto idIt = req.find("id");
  // An unsigned id beyond the int64_t range could turn into any signed value, so it is also
  // compared as unsigned. 9007199254740991 is the last id accepted.
  if (idIt == req.end() || !idIt->is_number_integer() || idIt->get<int64_t>() < 1 ||
      (idIt->is_number_unsigned() && idIt->get<uint64_t>() > uint64_t(kMaxId)) || idIt->get<int64_t>() > kMaxId)
    return Fail(c, Fatal{kClosePolicy, "bad_request", "A request needs an integer id from 1 to 2^53 - 1."}, nullptr);
  json reqId = *idIt;
  auto opIt = req.find("op");
  if (opIt == req.end() || !opIt->is_string())
    return Fail(c, Fatal{c.greeted ? kClosePolicy : kCloseProtocol, "bad_request", "A request needs a text op."}, &reqId);
  std::string op = opIt->get<std::string>();
  if (!c.greeted && op != "hello")
    return Fail(c, Fatal{kCloseProtocol, "bad_request", "The first message must be hello."}, &reqId);
  auto h = handlers.find(op);
  if (h == handlers.end())
    return Fail(c, Fatal{kClosePolicy, "unknown_op", "There is no operation '" + op.substr(0, 64) + "'."}, &reqId);
  if (h->second.second && !c.player) return Refuse(c, reqId, "not_signed_in", "Sign in first.");
  After after;
  try {
    // The handler only adds to after; nothing in it has run yet. If the handler throws, the list
    // is dropped, so no push goes out for a request that was refused.
    json result = (this->*(h->second.first))(c, req, after);
    // SavedCommit and BoardSubmit have set a body state and returned an empty placeholder.
    // FinishCommit or FinishUpload sends the real reply, and a reply here would answer the same id
    // twice.
    if (c.expectingBody || c.upload) return;  // the reply follows the body
    Reply(c, reqId, result);
  } catch (const Refusal& r) {
    Refuse(c, reqId, r.code, r.message);
    return;
  } catch (const Fatal& f) {
    Fail(c, f, &reqId);
    return;
  } catch (const std::exception& e) {
    // Covers exceptions from the store and from lookups such as rooms.at. The details go to the
    // log, and the client gets only a general message.
    outbox.Log("request " + op + " failed: " + e.what());
    Refuse(c, reqId, "internal", "The server could not do that; nothing was changed.");
    return;
  }
  // Runs in order after the reply, so the client learns the result, such as its room's id, before
  // any push that refers to it.
  for (auto& task : after) task();
}

// A binary message means something only after an announcement. Bodies come in the announced order,
// each matching its size exactly, and the last one starts FinishUpload or FinishCommit.
// Unannounced bytes or a wrong size close the connection.
void Hub::Binary(ConnId id, std::vector<uint8_t> bytes) {
  auto it = conns.find(id);
  if (it == conns.end() || it->second->dead) return;
  Conn& c = *it->second;
  if (c.upload) {
    auto& u = *c.upload;
    if (bytes.size() != u.sizes[u.bodies.size()]) {
      // The id lives inside c.upload, which Fail resets, so a copy is passed.
      json submitId = u.id;
      return Fail(c, Fatal{kCloseProtocol, "bad_request", "A replay's bytes differ from the announced size."}, &submitId);
    }
    u.bodies.push_back(std::move(bytes));
    if (u.bodies.size() == u.sizes.size()) FinishUpload(c);
    return;
  }
  if (!c.expectingBody)
    return Fail(c, Fatal{kCloseProtocol, "bad_request", "No saved game's bytes were announced."}, nullptr);
  if (bytes.size() != c.commitSize) {
    json commitId = c.commitId;
    return Fail(c, Fatal{kCloseProtocol, "bad_request", "The saved game's bytes differ from the announced size."},
                &commitId);
  }
  FinishCommit(c, std::move(bytes));
}

// ---- greeting and sign-in ----

json Hub::Hello(Conn& c, const json& req, After&) {
  // Must come first and only once; Text closes the connection on any other op before it. A wrong
  // protocol version is fatal, because nothing after it could be understood. The reply carries the
  // limits and features that a client needs before it sends anything else.
  if (c.greeted) throw Refusal{"bad_request", "The connection has greeted already."};
  const json* p = Field(req, "protocol");
  if (!p || !p->is_number_integer())
    throw Fatal{kCloseProtocol, "bad_request", "hello needs the integer field 'protocol'."};
  if (p->get<int64_t>() != kProtocolVersion)
    throw Fatal{kCloseProtocol, "unsupported_protocol", "This server speaks protocol 1 only."};
  STR_FIELD(client, req, "client", false);
  c.greeted = true;
  json ops = json::array();
  for (auto& [name, h] : handlers) ops.push_back(name);
  // The client's own words go into the log only as plain printable text.
  std::string by;
  if (client)
    for (char ch : client->substr(0, 64)) by += (ch >= 0x20 && ch < 0x7f) ? ch : '?';
  outbox.Log("connection " + std::to_string(c.id) + " greeted" + (client ? " by " + by : ""));
  return {{"protocol", kProtocolVersion},
          {"server", "kestrin-services 0.1.0"},
          {"maxMessage", limits.maxMessage},
          {"maxSavedGame", limits.maxSavedGame},
          {"devSignIn", insecureDev},
          {"maxReplays", config.maxReplays},
          {"maxReplayBytes", config.maxReplayBytes},
          {"verifiesReplays", verifier != nullptr},
          {"ops", ops}};
}

// Signs the connection in, by name alone when the server was started to allow it, otherwise by
// name and token. An unknown name and a wrong token get the same answer, so the reply does not
// tell which one was at fault.
json Hub::SignIn(Conn& c, const json& req, After&) {
  if (c.player) throw Refusal{"already_signed_in", "This connection is signed in already."};
  STR_FIELD(name, req, "name", true);
  STR_FIELD(token, req, "token", false);
  BOOL_FIELD(dev, req, "dev");
  // Checked before the account lookup and before the name reaches the log.
  if (!ValidPlayerName(*name)) throw Refusal{"invalid_name", "That is not a valid player name."};
  std::optional<PlayerRecord> player;
  if (dev.value_or(false)) {
    if (!insecureDev) throw Refusal{"sign_in_failed", "This server does not sign players in by name alone."};
    player = accounts.FindOrCreate(*name, outbox.Now());
  } else {
    if (!token) throw Refusal{"bad_request", "The field 'token' is missing."};
    player = accounts.Verify(*name, *token);
  }
  if (!player) {
    outbox.Log("sign-in refused for '" + *name + "'");
    throw Refusal{"sign_in_failed", "The name or the token is wrong."};
  }
  c.player = player;
  outbox.Log("signed in: " + player->name + (dev.value_or(false) ? " (by name)" : ""));
  return {{"playerId", PlayerId(player->row)}, {"name", player->name}};
}

// Returns the connection to its state just after hello, so another player can sign in on it. The
// other members of its room hear of the departure at once, while the caller's own room.left waits
// until after the reply.
json Hub::SignOut(Conn& c, const json&, After& after) {
  // Copied, because LeaveRoom clears c.room.
  std::string room = c.room;
  LeaveRoom(c, "left");
  if (!room.empty()) after.push_back([this, id = c.id, room] { Send(id, json{{"push", "room.left"}, {"room", room}}); });
  outbox.Log("signed out: " + c.player->name);
  c.player.reset();
  c.surveyReady = false;
  c.video = Conn::Video::None;
  // Cancels a pending load or a playing video, whose timers compare this number.
  ++c.videoSeq;
  return json::object();
}

// ---- leaderboards and achievements ----

namespace {
// Checks the form of the id, then looks for it in the configured list. The caller must have read
// the field as required, since the optional is used without a test. Failures are thrown as a code
// and message pair, which CHECKED_ID turns into a Refusal.
std::string CheckedId(const std::optional<std::string>& id, const std::vector<std::string>& configured,
                      const char* what) {
  if (!ValidServiceId(*id)) throw std::make_pair(std::string("invalid_name"), std::string("That is not a valid ") + what + " id.");
  if (std::find(configured.begin(), configured.end(), *id) == configured.end())
    throw std::make_pair(std::string("not_found"), std::string("There is no ") + what + " with that id.");
  return *id;
}
}  // namespace

#define CHECKED_ID(var, field, list, what)                         \
  std::string var;                                                 \
  try {                                                            \
    var = CheckedId(field, list, what);                            \
  } catch (const std::pair<std::string, std::string>& refusal_) {  \
    throw Refusal{refusal_.first, refusal_.second};                \
  }

json Hub::BoardList(Conn&, const json&, After&) {
  json families = json::array();
  for (auto& f : config.boardFamilies)
    families.push_back({{"prefix", f.prefix}, {"kind", ToString(f.kind)}, {"requireReplay", f.requireReplay}});
  return {{"boards", config.leaderboards}, {"families", families}};
}

namespace {
// A configured board or a well-formed id of a family; refusals otherwise.
BoardLookup FindBoard(const ServerConfig& config, const std::string& id) {
  // Tells an id of bad form from one that names no board. FIND_BOARD turns the thrown pair into a
  // Refusal, as CHECKED_ID does.
  BoardLookup found = LookUpBoard(config, id);
  if (found.result == BoardLookup::Result::Malformed)
    throw std::make_pair(std::string("invalid_name"), std::string("That is not a valid leaderboard id."));
  if (found.result == BoardLookup::Result::Unknown)
    throw std::make_pair(std::string("not_found"), std::string("There is no leaderboard with that id."));
  return found;
}
}  // namespace

#define FIND_BOARD(var, field)                                     \
  BoardLookup var;                                                 \
  try {                                                            \
    var = FindBoard(config, *field);                               \
  } catch (const std::pair<std::string, std::string>& refusal_) {  \
    throw Refusal{refusal_.first, refusal_.second};                \
  }

// Makes every check that can be made before a score is stored or its replays are run. BoardSubmit
// calls it at once for a plain score, and FinishUpload calls it when all bodies are in;
// withReplays lets the second case pass on boards that require replays.
Hub::Submission Hub::PrepareSubmit(Conn& c, const json& req, bool withReplays) {
  STR_FIELD(boardField, req, "board", true);
  INT_FIELD(score, req, "score", true);
  FIND_BOARD(found, boardField);
  // INT_FIELD bounds only the upper side, so the lower side is checked here.
  if (*score <= -kMaxId) throw Refusal{"bad_request", "The score is out of range."};
  Submission s{*boardField, *score, found.family, found.suffix};
  CheckFamily(s, c.player->row);
  if (s.family && s.family->requireReplay && !withReplays)
    throw Refusal{"replay_required", "This leaderboard takes only scores that come with their replays."};
  return s;
}

// Applies the two family rules, the day window and the limit on boards per player. It runs before
// a replay check and again before the score is stored, because midnight may pass or another board
// may be entered while the check runs.
void Hub::CheckFamily(const Submission& s, int64_t player) {
  if (!s.family) return;
  if (s.family->kind == BoardFamily::Kind::Daily) {
    // Whole days from milliseconds: 1,700,000,000,000 / 86,400,000 gives day 19675. With a
    // dayWindow of 1, boards for days 19674 to 19676 take scores.
    int64_t today = outbox.Now() / 86'400'000;
    int64_t day = *DayNumber(s.suffix);
    if (day < today - s.family->dayWindow || day > today + s.family->dayWindow)
      throw Refusal{"board_closed", "That day's leaderboard takes no scores now."};
  }
  // A limit of 0 or less means no limit. A player who already has a score on this board may always
  // submit again, since that adds no board to the count.
  if (s.family->maxBoardsPerPlayer > 0 && !store.Own(s.board, player) &&
      store.BoardsOf(player, s.family->prefix) >= s.family->maxBoardsPerPlayer)
    throw Refusal{"too_many_boards", "You have scores on as many of these leaderboards as one player may."};
}

json Hub::StoreScore(const Submission& s, int64_t player) {
  auto r = store.SubmitScore(s.board, player, s.score, outbox.Now());
  return {{"best", r.best}, {"improved", r.improved}};
}

// With a list of replays it only notes the sizes and waits for the bodies; without one it stores
// the score right away. Faults in the list are fatal, because the client may already be sending
// bodies that could not be told from other messages.
json Hub::BoardSubmit(Conn& c, const json& req, After&) {
  // The replays' sizes decide first whether bodies follow, so a refusal never leaves one unread.
  if (const json* list = Field(req, "replays")) {
    if (!list->is_array()) KESTRIN_FIELD_TYPE_ERROR("replays", "a list of sizes");
    if (list->empty() || list->size() > static_cast<size_t>(config.maxReplays))
      throw Fatal{kClosePolicy, "bad_request",
                  "A submission carries 1 to " + std::to_string(config.maxReplays) + " replays."};
    // Built aside and moved into the connection once every size has passed, so a fault halfway
    // through the list leaves no partial upload behind.
    Conn::Upload u{req.at("id"), req, {}, {}};
    for (const json& size : *list) {
      if (!size.is_number_integer() || size.get<int64_t>() < 1)
        throw Fatal{kClosePolicy, "bad_request", "A replay's size is a positive integer."};
      // nlohmann stores numbers without a minus sign as unsigned, so each form is compared in its
      // own type and a large value cannot wrap past the limit.
      if (size.is_number_unsigned() ? size.get<uint64_t>() > uint64_t(config.maxReplayBytes)
                                    : size.get<int64_t>() > config.maxReplayBytes)
        throw Fatal{kCloseTooBig, "too_large", "A replay is at most " + std::to_string(config.maxReplayBytes) + " bytes."};
      u.sizes.push_back(size.get<size_t>());
    }
    c.upload = std::move(u);
    return json::object();
  }
  return StoreScore(PrepareSubmit(c, req, false), c.player->row);
}

// Runs when the last body is in. The player is still signed in, because any request sent between
// the announcement and the bodies closes the connection. This runs outside the try block in Text,
// so it answers every kind of exception itself.
void Hub::FinishUpload(Conn& c) {
  // Moved out first, so that the connection takes ordinary requests again while the check runs.
  Conn::Upload u = std::move(*c.upload);
  c.upload.reset();
  Submission s;
  try {
    s = PrepareSubmit(c, u.request, true);
    if (!verifier && s.family && s.family->requireReplay)
      throw Refusal{"verification_unavailable", "This server cannot check replays, and this leaderboard needs them checked."};
    // Without a verifier, a board that does not require replays takes the claimed score and the
    // bodies are dropped.
    if (!verifier) return Reply(c, u.id, StoreScore(s, c.player->row));
    // One check at a time per player, however many connections it has.
    if (verifyingPlayers.count(c.player->row))
      throw Refusal{"busy", "Another submission of yours is being checked; wait for its reply."};
  } catch (const Refusal& r) {
    return Refuse(c, u.id, r.code, r.message);
  } catch (const Fatal& f) {
    return Fail(c, f, &u.id);
  } catch (const std::exception& e) {
    outbox.Log(std::string("leaderboard.submit failed: ") + e.what());
    return Refuse(c, u.id, "internal", "The server could not do that; nothing was changed.");
  }
  // The player stays in this set until FinishVerified takes them out, so the verifier must call
  // back for each Verify, failures included. Otherwise the player's later submissions would be
  // answered as busy.
  verifyingPlayers.insert(c.player->row);
  std::weak_ptr<bool> live = alive;
  // The checker holds a day's replay to that day's hole.
  std::vector<std::string> args;
  if (s.family && s.family->kind == BoardFamily::Kind::Daily) args = {"--daily", s.suffix};
  // Only ids and copies are captured, since the connection may close before the check ends. The
  // callback may come on a worker's thread, so it touches no connection and hands the result to
  // outbox.Post.
  verifier->Verify(std::move(u.bodies), std::move(args), [this, live, conn = c.id, id = u.id, player = c.player->row, s](ReplayCheck check) {
    // The hub is only touched on its own thread; a hub that has gone is left alone.
    if (!live.lock()) return;
    outbox.Post([this, live, conn, id, player, s, check] {
      if (auto a = live.lock(); a && *a) FinishVerified(conn, id, player, s, check);
    });
  });
}

// Ends a submission on the hub's thread. The connection may have gone by now; a reproduced score
// is stored all the same for the player captured at submission, and only the reply is left out.
void Hub::FinishVerified(ConnId connId, const json& id, int64_t player, const Submission& s, const ReplayCheck& check) {
  auto it = conns.find(connId);
  Conn* c = it != conns.end() && !it->second->dead ? it->second.get() : nullptr;
  // Done before anything can return or throw, so that every outcome lets the player submit again.
  verifyingPlayers.erase(player);
  auto refuse = [&](const std::string& code, const std::string& message) {
    outbox.Log("submission to " + s.board + " refused (" + code + "): " + message);
    if (c) Refuse(*c, id, code, message);
  };
  switch (check.result) {
    case ReplayCheck::Result::Refused:
      return refuse("replay_invalid", check.message.empty() ? "A replay does not reproduce its throws." : check.message);
    case ReplayCheck::Result::Failed:
      outbox.Log("checking replays failed: " + check.message);
      return refuse("verification_unavailable", "The replays could not be checked now; nothing was stored.");
    case ReplayCheck::Result::Busy:
      return refuse("busy", "Too many submissions are being checked; try again soon.");
    case ReplayCheck::Result::Reproduced:
      break;
  }
  // The match must be exact: a claim of 27 with replays that reproduce 29 is refused, although the
  // replays themselves ran without fault.
  if (check.score != s.score)
    return refuse("score_mismatch", "The replays reproduce " + std::to_string(check.score) + " throws, not the claimed " +
                                        std::to_string(s.score) + ".");
  try {
    CheckFamily(s, player);
    json result = StoreScore(s, player);
    if (c) Reply(*c, id, result);
  } catch (const Refusal& r) {
    refuse(r.code, r.message);
  } catch (const std::exception& e) {
    outbox.Log(std::string("leaderboard.submit failed: ") + e.what());
    if (c) Refuse(*c, id, "internal", "The server could not do that; nothing was changed.");
  }
}

// Returns the best entries, the caller's own entry even when it lies outside them, and the size of
// the board. own is null when the caller has no score there.
json Hub::BoardTop(Conn& c, const json& req, After&) {
  STR_FIELD(boardField, req, "board", true);
  INT_FIELD(limit, req, "limit", false);
  FIND_BOARD(found, boardField);
  const std::string& board = *boardField;
  // The cast may cut a very large limit, but the check beneath refuses it before n is used. The
  // default is 10 entries.
  int n = static_cast<int>(limit.value_or(10));
  if (limit && (*limit < 1 || *limit > 100)) throw Refusal{"bad_request", "The limit is 1 to 100."};
  auto entry = [](const ScoreEntry& e) {
    return json{{"rank", e.rank}, {"playerId", PlayerId(e.player)}, {"name", e.name}, {"score", e.score}};
  };
  json entries = json::array();
  for (auto& e : store.Top(board, n)) entries.push_back(entry(e));
  auto own = store.Own(board, c.player->row);
  return {{"entries", entries}, {"own", own ? entry(*own) : json(nullptr)}, {"total", store.BoardSize(board)}};
}

json Hub::AchievementUnlock(Conn& c, const json& req, After&) {
  STR_FIELD(field, req, "achievement", true);
  CHECKED_ID(id, field, config.achievements, "achievement");
  auto [at, fresh] = store.Unlock(c.player->row, id, outbox.Now());
  return {{"newlyUnlocked", fresh}, {"unlockedAt", at}};
}

// Goes through the configured achievements in their order, so locked ones appear with a null time,
// and an unlocked one that is no longer configured is left out.
json Hub::AchievementList(Conn& c, const json&, After&) {
  auto unlocked = store.Unlocked(c.player->row);
  json list = json::array();
  for (auto& id : config.achievements) {
    auto it = std::find_if(unlocked.begin(), unlocked.end(), [&](auto& u) { return u.first == id; });
    list.push_back({{"id", id},
                    {"unlocked", it != unlocked.end()},
                    {"unlockedAt", it != unlocked.end() ? json(it->second) : json(nullptr)}});
  }
  return {{"achievements", list}};
}

// ---- saved games ----

namespace {
json MetaJson(const SavedGameMeta& m) {
  return {{"name", m.name}, {"description", m.description}, {"modified", m.modified}, {"size", m.size}};
}
}  // namespace

#define SAVE_NAME(var, req)                                                                 \
  STR_FIELD(var, req, "name", true);                                                       \
  if (!ValidSaveName(*var)) throw Refusal{"invalid_name", "That is not a valid saved-game name."};

// Lists at most 50 games.
json Hub::SavedList(Conn& c, const json&, After&) {
  json games = json::array();
  for (auto& m : store.SavedGames(c.player->row, 50)) games.push_back(MetaJson(m));
  return {{"games", games}};
}

// The create field picks what a missing or existing name means: "never" needs the game to exist,
// "new" needs it not to, and "any" accepts both. A commit works only on a game opened before, so
// this is how a new save begins.
json Hub::SavedOpen(Conn& c, const json& req, After&) {
  SAVE_NAME(name, req);
  STR_FIELD(create, req, "create", false);
  OpenMode mode = OpenMode::Existing;
  std::string how = create.value_or("never");
  if (how == "new") mode = OpenMode::CreateNew;
  else if (how == "any") mode = OpenMode::Any;
  else if (how != "never") throw Refusal{"bad_request", "create is never, new or any."};
  auto [outcome, meta] = store.OpenSavedGame(c.player->row, *name, mode, outbox.Now());
  if (outcome == OpenOutcome::Missing) throw Refusal{"not_found", "There is no saved game by that name."};
  if (outcome == OpenOutcome::Exists) throw Refusal{"exists", "A saved game by that name exists already."};
  json out = MetaJson(meta);
  out["created"] = outcome == OpenOutcome::Created;
  return out;
}

// Handles only the announcement. A negative or zero size is refused with no body to follow, and
// one over the limit closes the connection. Past that point the body is expected whatever the
// other fields hold, so their faults are recorded here and answered in FinishCommit.
json Hub::SavedCommit(Conn& c, const json& req, After&) {
  // The size decides first whether a body follows, so a refusal never leaves one unread.
  INT_FIELD(size, req, "size", true);
  if (*size < 0) throw Refusal{"bad_request", "The size cannot be negative."};
  if (*size == 0) throw Refusal{"empty", "A saved game cannot be empty."};
  if (static_cast<uint64_t>(*size) > limits.maxSavedGame)
    throw Fatal{kCloseTooBig, "too_large", "A saved game is at most 8 MiB."};
  c.expectingBody = true;
  // Text has checked that the id is there, so at cannot throw.
  c.commitId = req.at("id");
  c.commitSize = static_cast<size_t>(*size);
  c.commitName.clear();
  c.commitDescription.clear();
  // Field faults are answered after the body, which must still come.
  auto name = Field(req, "name");
  auto description = Field(req, "description");
  if (name && name->is_string()) c.commitName = name->get<std::string>();
  else if (name) c.commitName = std::string(1, '\0');  // never a valid name
  if (description && description->is_string()) c.commitDescription = description->get<std::string>();
  else if (description) c.commitDescription = std::string(1, '\0');
  return json::object();
}

// Answers the commit now that its bytes are in. The flag is cleared first, so every way out leaves
// the connection ready for a text request. The player is still signed in, because a text message
// during the wait closes the connection.
void Hub::FinishCommit(Conn& c, std::vector<uint8_t> bytes) {
  c.expectingBody = false;
  json id = c.commitId;
  // Empty means that the name was missing or was an empty string; a name of the wrong type was
  // stored as a zero byte and fails the next check instead.
  if (c.commitName.empty()) return Refuse(c, id, "bad_request", "The field 'name' is missing.");
  if (!ValidSaveName(c.commitName)) return Refuse(c, id, "invalid_name", "That is not a valid saved-game name.");
  if (c.commitDescription.size() > 1024 || HasControl(c.commitDescription))
    return Refuse(c, id, "bad_request", "A description is up to 1024 bytes without control characters.");
  try {
    auto meta = store.Commit(c.player->row, c.commitName, c.commitDescription, bytes, outbox.Now());
    if (!meta) return Refuse(c, id, "not_found", "Open the saved game before committing it.");
    Reply(c, id, MetaJson(*meta));
  } catch (const std::exception& e) {
    outbox.Log(std::string("saved.commit failed: ") + e.what());
    Refuse(c, id, "internal", "The server could not store the saved game; the old one is kept.");
  }
}

// Replies with the game's details, then sends its bytes as a binary message. The client tells the
// two apart by their order, which is why the task goes to the front of the list.
json Hub::SavedRead(Conn& c, const json& req, After& after) {
  SAVE_NAME(name, req);
  auto game = store.Read(c.player->row, *name);
  if (!game) throw Refusal{"not_found", "There is no saved game by that name."};
  // Shared, so that the closure can be copied without copying the bytes, which may run to
  // megabytes; they are moved out when it runs.
  auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(game->second));
  // Straight after the reply, before anything else can be queued for this connection.
  after.insert(after.begin(), [this, id = c.id, bytes] { outbox.Binary(id, std::move(*bytes)); });
  return MetaJson(game->first);
}

json Hub::SavedDelete(Conn& c, const json& req, After&) {
  SAVE_NAME(name, req);
  if (!store.DeleteSavedGame(c.player->row, *name)) throw Refusal{"not_found", "There is no saved game by that name."};
  return json::object();
}

// ---- rooms ----

Hub::Room& Hub::NewRoom(int variant) {
  // The room is on the heap and owned by the map, so the returned reference stays valid when other
  // rooms are added. It starts without members, neither queued nor connected.
  auto room = std::make_unique<Room>();
  room->id = "r" + std::to_string(nextRoom++);
  room->variant = variant;
  Room& r = *room;
  rooms[r.id] = std::move(room);
  return r;
}

// Gives the connection the next participant id and sets both sides of the link, the member entry
// and c.room. InviteAccept does the same by hand, because its participant id was reserved earlier.
void Hub::JoinRoom(Conn& c, Room& room) {
  room.members.push_back(Room::Member{c.id, room.NextParticipant(), c.player->row, c.player->name});
  c.room = room.id;
}

// Sorts pointers, so the order of the members in the room is left alone. Ids are compared as text,
// which puts p1 before p2.
json Hub::Participants(const Room& room) const {
  std::vector<const Room::Member*> sorted;
  for (auto& m : room.members) sorted.push_back(&m);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->participantId < b->participantId; });
  json list = json::array();
  for (auto* m : sorted)
    list.push_back({{"participantId", m->participantId}, {"playerId", PlayerId(m->player)}, {"name", m->name}});
  return list;
}

// Starts play once the second member is in. Two passes make sure that everyone has the full list
// before any peer is announced: with p1 and p2, both get room.connected, then p1 is told of p2 and
// p2 of p1.
void Hub::Connect(Room& room) {
  room.queued = false;
  room.connected = true;
  json participants = Participants(room);
  for (auto& m : room.members) Send(m.conn, json{{"push", "room.connected"}, {"room", room.id}, {"participants", participants}});
  for (auto& m : room.members) {
    json others = json::array();
    for (auto& o : room.members)
      if (o.conn != m.conn) others.push_back(o.participantId);
    Send(m.conn, json{{"push", "room.peersConnected"}, {"room", room.id}, {"participants", others}});
  }
}

// Takes a connection out of its room, if it has one, and ends the room. The members who remain are
// told and keep their place until they leave too, so they cannot start another match before that.
// A later call for the same connection does nothing, as c.room is already empty.
void Hub::LeaveRoom(Conn& c, const std::string& status) {
  if (c.room.empty()) return;
  auto it = rooms.find(c.room);
  c.room.clear();
  if (it == rooms.end()) return;
  Room& room = *it->second;
  auto me = std::find_if(room.members.begin(), room.members.end(), [&](auto& m) { return m.conn == c.id; });
  if (me == room.members.end()) return;
  // Copied, because the pushes below still need the member after it is erased.
  Room::Member leaving = *me;
  room.members.erase(me);
  // A queued room must also leave the waiting list. MatchQuick looks up every listed id with
  // rooms.at, which would throw for a room that is gone.
  if (room.queued) {
    auto& list = waiting[room.variant];
    list.erase(std::remove(list.begin(), list.end(), room.id), list.end());
    if (list.empty()) waiting.erase(room.variant);
  }
  room.connected = false;
  room.ended = true;
  WithdrawInvitations(room.id);
  json participant = {{"participantId", leaving.participantId}, {"playerId", PlayerId(leaving.player)}, {"name", leaving.name}};
  for (auto& m : room.members) {
    Send(m.conn, json{{"push", "room.participantLeft"}, {"room", room.id}, {"participant", participant}, {"status", status}});
    Send(m.conn, json{{"push", "room.peersDisconnected"}, {"room", room.id}, {"participants", {leaving.participantId}}});
  }
  // Last, because it destroys the room that the lines above still use.
  if (room.members.empty()) rooms.erase(it);
}

// Removes the room's invitations, apart from the one named by keep, and tells every live
// connection of the invited player. The iterator moves on through erase's return value, since the
// erased one is no longer valid.
void Hub::WithdrawInvitations(const std::string& roomId, const std::string& keep) {
  for (auto it = invitations.begin(); it != invitations.end();) {
    Invitation& inv = *it->second;
    if (inv.room != roomId || inv.id == keep) {
      ++it;
      continue;
    }
    for (auto& [id, conn] : conns)
      if (conn->player && conn->player->row == inv.toPlayer && !conn->dead)
        Send(id, json{{"push", "invitation.removed"}, {"id", inv.id}});
    it = invitations.erase(it);
  }
}

namespace {
// Gives 0 when the field is absent. Callers refuse an out-of-range value first, so the throw only
// guards against a caller that forgets to.
int VariantOf(const std::optional<int64_t>& v) {
  if (v && (*v < 0 || *v > 1000)) throw std::out_of_range("variant");
  return static_cast<int>(v.value_or(0));
}
}  // namespace

// Joins the first waiting room of the same variant, or opens one and waits in it. Connect runs
// after the reply, so the second player knows the room's id before room.connected arrives.
json Hub::MatchQuick(Conn& c, const json& req, After& after) {
  INT_FIELD(variantField, req, "variant", false);
  if (variantField && (*variantField < 0 || *variantField > 1000)) throw Refusal{"bad_request", "The variant is 0 to 1000."};
  int variant = VariantOf(variantField);
  if (!c.room.empty()) throw Refusal{"busy", "This connection is in a room already."};
  auto& list = waiting[variant];
  for (auto it = list.begin(); it != list.end(); ++it) {
    Room& room = *rooms.at(*it);
    // Skips a room opened by the same player on another connection, so nobody is matched with
    // themselves.
    if (room.members.empty() || room.members.front().player == c.player->row) continue;
    list.erase(it);
    // Empty lists are removed, so waiting holds only variants that someone waits for. The list
    // reference is dead from here on and must not be used again.
    if (list.empty()) waiting.erase(variant);
    JoinRoom(c, room);
    std::string id = room.id;
    // Captures the id and looks the room up again, since a reference might outlive the room.
    after.push_back([this, id] {
      auto r = rooms.find(id);
      if (r != rooms.end()) Connect(*r->second);
    });
    return {{"room", room.id}};
  }
  Room& room = NewRoom(variant);
  room.queued = true;
  JoinRoom(c, room);
  list.push_back(room.id);
  after.push_back([this, conn = c.id, id = room.id] { Send(conn, json{{"push", "room.progress"}, {"room", id}, {"percent", 20}}); });
  return {{"room", room.id}};
}

namespace {
template <typename RoomMap>
auto* MemberRoom(RoomMap& rooms, const std::string& current, const std::optional<std::string>& asked) {
  using RoomPtr = decltype(rooms.begin()->second.get());
  // Gives the room only if it is the one this connection is in, so a client cannot name another
  // room. The caller must have read asked as a required field.
  if (current.empty() || *asked != current) return RoomPtr(nullptr);
  auto it = rooms.find(current);
  return it == rooms.end() ? RoomPtr(nullptr) : it->second.get();
}
}  // namespace

json Hub::RoomParticipants(Conn& c, const json& req, After&) {
  STR_FIELD(roomId, req, "room", true);
  Room* room = MemberRoom(rooms, c.room, roomId);
  if (!room) throw Refusal{"not_in_room", "This connection is not in that room."};
  return {{"room", room->id}, {"connected", room->connected}, {"participants", Participants(*room)}};
}

// Passes data on to the other members, not back to the sender. The sender's participant id is
// filled in from the member entry, and a request that carries its own sender field is refused,
// even if that field is null.
json Hub::RoomSend(Conn& c, const json& req, After& after) {
  if (req.contains("sender")) throw Refusal{"bad_request", "The server names the sender; leave 'sender' out."};
  STR_FIELD(roomId, req, "room", true);
  STR_FIELD(data, req, "data", true);
  BOOL_FIELD(reliable, req, "reliable");
  Room* room = MemberRoom(rooms, c.room, roomId);
  if (!room) throw Refusal{"not_in_room", "This connection is not in that room."};
  if (!room->connected || room->members.size() < 2) throw Refusal{"not_connected", "Nobody else is in the room."};
  auto me = std::find_if(room->members.begin(), room->members.end(), [&](auto& m) { return m.conn == c.id; });
  // Encoded once and sent as the same text to each receiver. The size is checked on this encoded
  // form: the envelope and JSON escapes count too, so data that fitted in the request may still be
  // too large here.
  std::string push = json{{"push", "room.message"},
                          {"room", room->id},
                          {"sender", me->participantId},
                          {"reliable", reliable.value_or(true)},
                          {"data", *data}}
                         .dump(-1, ' ', false, json::error_handler_t::replace);
  if (push.size() > limits.maxMessage) throw Refusal{"too_large", "The data does not fit in one message."};
  std::vector<ConnId> to;
  for (auto& m : room->members)
    if (m.conn != c.id) to.push_back(m.conn);
  // Delivered after the reply, in the order sent, once each.
  after.push_back([this, to, push = std::move(push)] {
    for (ConnId id : to) outbox.Text(id, push);
  });
  return json::object();
}

// Leaving happens after the reply, so the caller sees the reply, then its own room.left, while the
// others are told in between by LeaveRoom.
json Hub::RoomLeave(Conn& c, const json& req, After& after) {
  STR_FIELD(roomId, req, "room", true);
  Room* room = MemberRoom(rooms, c.room, roomId);
  if (!room) throw Refusal{"not_in_room", "This connection is not in that room."};
  std::string id = room->id;
  after.push_back([this, conn = c.id, id] {
    auto it = conns.find(conn);
    if (it != conns.end()) LeaveRoom(*it->second, "left");
    Send(conn, json{{"push", "room.left"}, {"room", id}});
  });
  return json::object();
}

// ---- invitations ----

json Hub::InvitationJson(const Invitation& inv) const {
  return {{"id", inv.id},
          {"room", inv.room},
          {"from", {{"playerId", PlayerId(inv.fromPlayer)}, {"name", inv.fromName}}},
          {"variant", inv.variant},
          {"created", inv.created}};
}

// Collecting into a map by row lists a player with several connections once, in row order. The
// caller is left out, and the list stops at 500.
json Hub::PlayersOnline(Conn& c, const json&, After&) {
  std::map<int64_t, std::string> online;
  for (auto& [id, conn] : conns)
    if (conn->player && !conn->dead && conn->player->row != c.player->row) online[conn->player->row] = conn->player->name;
  json list = json::array();
  for (auto& [row, name] : online) {
    if (list.size() >= 500) break;
    list.push_back({{"playerId", PlayerId(row)}, {"name", name}});
  }
  return {{"players", list}};
}

// Opens a room with the caller in it and offers the second place to a player who is online. The
// invitation goes to every connection of that player, and any of them may accept. If the caller
// leaves first, LeaveRoom withdraws it.
json Hub::InviteSend(Conn& c, const json& req, After& after) {
  STR_FIELD(target, req, "player", true);
  INT_FIELD(variantField, req, "variant", false);
  if (variantField && (*variantField < 0 || *variantField > 1000)) throw Refusal{"bad_request", "The variant is 0 to 1000."};
  if (!c.room.empty()) throw Refusal{"busy", "This connection is in a room already."};
  const PlayerRecord* invitee = nullptr;
  // Leaves out the caller's own player, so nobody can invite themselves. The pointer leads into a
  // connection, which holds because no connection is removed before it is last used.
  for (auto& [id, conn] : conns)
    if (conn->player && !conn->dead && PlayerId(conn->player->row) == *target && conn->player->row != c.player->row)
      invitee = &*conn->player;
  if (!invitee) throw Refusal{"not_found", "That player is not online."};
  Room& room = NewRoom(VariantOf(variantField));
  JoinRoom(c, room);
  auto inv = std::make_unique<Invitation>();
  inv->id = "i" + std::to_string(nextInvitation++);
  inv->room = room.id;
  // Reserved now: the inviter is p1 and the invited player will be p2, whether they join or
  // decline.
  inv->participantId = room.NextParticipant();
  inv->fromConn = c.id;
  inv->fromPlayer = c.player->row;
  inv->fromName = c.player->name;
  inv->toPlayer = invitee->row;
  inv->toName = invitee->name;
  inv->variant = room.variant;
  inv->created = outbox.Now();
  // Built before the invitation is moved into the map, after which inv is null.
  json invJson = InvitationJson(*inv);
  int64_t to = inv->toPlayer;
  invitations[inv->id] = std::move(inv);
  after.push_back([this, conn = c.id, roomId = room.id, invJson, to] {
    Send(conn, json{{"push", "room.progress"}, {"room", roomId}, {"percent", 50}});
    for (auto& [id, other] : conns)
      if (other->player && other->player->row == to && !other->dead)
        Send(id, json{{"push", "invitation.received"}, {"invitation", invJson}});
  });
  return {{"room", room.id}, {"invitation", invJson}};
}

// Oldest first, at most 100. The id settles the order of invitations created in the same
// millisecond, so it does not change between calls.
json Hub::InviteList(Conn& c, const json&, After&) {
  std::vector<const Invitation*> mine;
  for (auto& [id, inv] : invitations)
    if (inv->toPlayer == c.player->row) mine.push_back(inv.get());
  std::sort(mine.begin(), mine.end(), [](auto* a, auto* b) { return a->created != b->created ? a->created < b->created : a->id < b->id; });
  json list = json::array();
  for (auto* inv : mine) {
    if (list.size() >= 100) break;
    list.push_back(InvitationJson(*inv));
  }
  return {{"invitations", list}};
}

// Joins the invited player to the inviter's room. The checks come before any change, so a refusal
// for the wrong player or for being in a room leaves the invitation open. After the reply, the
// player's other connections are told that it is gone and the room is connected.
json Hub::InviteAccept(Conn& c, const json& req, After& after) {
  STR_FIELD(invId, req, "invitation", true);
  auto it = invitations.find(*invId);
  if (it == invitations.end()) throw Refusal{"not_found", "There is no such invitation."};
  Invitation& inv = *it->second;
  if (inv.toPlayer != c.player->row) throw Refusal{"forbidden", "That invitation is addressed to another player."};
  if (!c.room.empty()) throw Refusal{"busy", "This connection is in a room already."};
  auto r = rooms.find(inv.room);
  if (r == rooms.end() || r->second->ended || r->second->members.empty()) {
    invitations.erase(it);
    throw Refusal{"not_found", "That invitation was withdrawn."};
  }
  Room& room = *r->second;
  room.members.push_back(Room::Member{c.id, inv.participantId, c.player->row, c.player->name});
  c.room = room.id;
  // Copied before the erase below, which destroys the invitation that inv refers to.
  std::string invitationId = inv.id, roomId = room.id;
  int64_t to = inv.toPlayer;
  invitations.erase(it);
  after.push_back([this, conn = c.id, invitationId, roomId, to] {
    for (auto& [id, other] : conns)
      if (id != conn && other->player && other->player->row == to && !other->dead)
        Send(id, json{{"push", "invitation.removed"}, {"id", invitationId}});
    auto room = rooms.find(roomId);
    if (room != rooms.end()) Connect(*room->second);
  });
  return {{"room", roomId}};
}

// Removes the invitation and tells the inviter with status "declined", under the participant id
// reserved for the invited player. The room itself stays open with the inviter in it until they
// leave.
json Hub::InviteDecline(Conn& c, const json& req, After& after) {
  STR_FIELD(invId, req, "invitation", true);
  auto it = invitations.find(*invId);
  if (it == invitations.end()) throw Refusal{"not_found", "There is no such invitation."};
  Invitation& inv = *it->second;
  if (inv.toPlayer != c.player->row) throw Refusal{"forbidden", "That invitation is addressed to another player."};
  json participant = {{"participantId", inv.participantId}, {"playerId", PlayerId(inv.toPlayer)}, {"name", inv.toName}};
  std::string roomId = inv.room, invitationId = inv.id;
  int64_t to = inv.toPlayer;
  invitations.erase(it);
  after.push_back([this, conn = c.id, participant, roomId, invitationId, to] {
    auto room = rooms.find(roomId);
    if (room != rooms.end())
      for (auto& m : room->second->members)
        Send(m.conn, json{{"push", "room.participantLeft"}, {"room", roomId}, {"participant", participant}, {"status", "declined"}});
    for (auto& [id, other] : conns)
      if (id != conn && other->player && other->player->row == to && !other->dead)
        Send(id, json{{"push", "invitation.removed"}, {"id", invitationId}});
  });
  return json::object();
}

// ---- rewarded video ----

json Hub::VideoLoad(Conn& c, const json& req, After&) {
  // Starts a simulated load and replies at once; video.loaded or video.failed follows after
  // loadDelayMs. A new load may replace one that is pending or finished, but not a video that is
  // playing.
  STR_FIELD(unit, req, "unit", true);
  STR_FIELD(mode, req, "mode", false);
  if (unit->empty() || unit->size() > 128 || HasControl(*unit)) throw Refusal{"bad_request", "A unit is 1 to 128 characters."};
  if (mode && !ValidVideoMode(*mode)) throw Refusal{"bad_request", "That video mode is unknown."};
  if (c.video == Conn::Video::Showing) throw Refusal{"busy", "A video is playing."};
  c.video = Conn::Video::Loading;
  c.videoUnit = *unit;
  c.videoMode = mode.value_or(config.video.mode);
  // The timer keeps this number. A second load raises it from, say, 4 to 5, so the first timer
  // finds 5 instead of 4 and stops, and only the second reports.
  uint64_t seq = ++c.videoSeq;
  ConnId id = c.id;
  outbox.After(config.video.loadDelayMs, [this, id, seq] {
    auto it = conns.find(id);
    if (it == conns.end() || it->second->dead || it->second->videoSeq != seq) return;
    Conn& conn = *it->second;
    if (conn.videoMode == "fail") {
      conn.video = Conn::Video::None;
      Send(id, json{{"push", "video.failed"}, {"unit", conn.videoUnit}, {"message", "No video is available."}});
    } else {
      conn.video = Conn::Video::Loaded;
      Send(id, json{{"push", "video.loaded"}, {"unit", conn.videoUnit}});
    }
  });
  return json::object();
}

json Hub::VideoIsLoaded(Conn& c, const json&, After&) { return {{"loaded", c.video == Conn::Video::Loaded}}; }

// Uses up the loaded video, so another show needs another load. The state changes before the
// reply, and a second request sent straight after is therefore refused.
json Hub::VideoShow(Conn& c, const json&, After& after) {
  if (c.video != Conn::Video::Loaded) throw Refusal{"not_loaded", "No video is loaded."};
  c.video = Conn::Video::Showing;
  uint64_t seq = ++c.videoSeq;
  after.push_back([this, id = c.id, seq] { RunVideo(id, seq); });
  return json::object();
}

// Plays the events of a video one at a time, stepDelayMs apart. The ordinary run is opening,
// started, rewarded, closed; "earlyClose" leaves out the reward, and "leftApplication" adds its
// event before the close.
void Hub::RunVideo(ConnId id, uint64_t seq) {
  auto it = conns.find(id);
  if (it == conns.end()) return;
  Conn& c = *it->second;
  std::vector<std::string> steps = {"video.opening", "video.started"};
  if (c.videoMode != "earlyClose") steps.push_back("video.rewarded");
  if (c.videoMode == "leftApplication") steps.push_back("video.leftApplication");
  steps.push_back("video.closed");
  // The function needs to schedule itself again. It holds only a weak pointer to itself, since a
  // strong one would form a cycle that is never freed; the strong one sits in the pending timer,
  // so the chain is freed when it ends or stops.
  auto step = std::make_shared<std::function<void(size_t)>>();
  std::weak_ptr<std::function<void(size_t)>> weakStep = step;
  *step = [this, id, seq, steps, weakStep](size_t i) {
    auto it = conns.find(id);
    if (it == conns.end() || it->second->dead || it->second->videoSeq != seq) return;
    Conn& conn = *it->second;
    json push = {{"push", steps[i]}, {"unit", conn.videoUnit}};
    if (steps[i] == "video.rewarded") {
      push["amount"] = config.video.rewardAmount;
      push["type"] = config.video.rewardType;
    }
    // Cleared before the last push goes out, so a client that answers video.closed with a new load
    // is not told that a video is playing.
    if (i + 1 == steps.size()) conn.video = Conn::Video::None;
    Send(id, push);
    if (i + 1 < steps.size()) {
      auto next = weakStep.lock();
      if (!next) return;
      outbox.After(config.video.stepDelayMs, [next, i] { (*next)(i + 1); });
    }
  };
  // The chain keeps itself alive through the pending task.
  auto first = step;
  outbox.After(0, [first] { (*first)(0); });
}

// ---- surveys ----

json Hub::SurveyInit(Conn& c, const json& req, After&) {
  // Checks only the form of the key and the user id and keeps neither. Its lasting effect is
  // surveyReady, which the other survey requests need and which sign-out clears.
  STR_FIELD(appKey, req, "appKey", true);
  STR_FIELD(userId, req, "userId", true);
  bool hex = appKey->size() == 28 &&
             std::all_of(appKey->begin(), appKey->end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
  if (!hex) throw Refusal{"bad_request", "The application key is 28 hexadecimal digits."};
  if (!ValidGuid(*userId)) throw Refusal{"bad_request", "The user id is a 36-character GUID."};
  c.surveyReady = true;
  return json::object();
}

namespace {
// Returns the first configured survey without an entry in the player's ledger, or null when all
// are paid. Each survey thus pays a player once, in configured order.
const ServerConfig::Survey* NextSurvey(const ServerConfig& config, const std::vector<LedgerEntry>& paid) {
  for (auto& s : config.surveys) {
    bool done = std::any_of(paid.begin(), paid.end(), [&](auto& e) { return e.survey == s.id; });
    if (!done) return &s;
  }
  return nullptr;
}
}  // namespace

json Hub::SurveyAvailable(Conn& c, const json&, After&) {
  if (!c.surveyReady) throw Refusal{"bad_request", "Call survey.init first."};
  return {{"available", NextSurvey(config, store.Ledger(c.player->row)) != nullptr}};
}

// Picks the next unpaid survey, pays it and then sends opened, reward and closed after the reply.
// No survey left, or a payment that the store turns down, gives shown false and no pushes. Since
// payment comes first, a client that drops before the pushes still finds the reward through
// survey.ledger.
json Hub::SurveyShow(Conn& c, const json&, After& after) {
  if (!c.surveyReady) throw Refusal{"bad_request", "Call survey.init first."};
  const ServerConfig::Survey* survey = NextSurvey(config, store.Ledger(c.player->row));
  // Paid in the ledger first: a second connection racing for the same survey finds it paid.
  if (!survey || !store.PaySurvey(c.player->row, survey->id, survey->reward, outbox.Now())) return {{"shown", false}};
  after.push_back([this, id = c.id, surveyId = survey->id, reward = survey->reward] {
    Send(id, json{{"push", "survey.opened"}});
    Send(id, json{{"push", "survey.reward"}, {"survey", surveyId}, {"quantity", std::to_string(reward)}});
    Send(id, json{{"push", "survey.closed"}});
  });
  return {{"shown", true}};
}

json Hub::SurveyLedger(Conn& c, const json&, After&) {
  json list = json::array();
  for (auto& e : store.Ledger(c.player->row)) list.push_back({{"survey", e.survey}, {"quantity", e.quantity}, {"paidAt", e.at}});
  return {{"entries", list}};
}

// Gives any signed-in player the totals from Stats, without names or ids.
json Hub::ServerStats(Conn&, const json&, After&) {
  HubStats s = Stats();
  return {{"connections", s.connections}, {"signedIn", s.signedIn}, {"rooms", s.rooms}, {"queued", s.queued},
          {"invitations", s.invitations}};
}

}  // namespace kestrin::server

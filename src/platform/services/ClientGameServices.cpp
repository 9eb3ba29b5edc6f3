/*
 * Turns game-services calls into named JSON requests over one shared connection, and turns the
 * connection's pushes back into listener calls and events. A request's reply only answers the call
 * itself; room progress, messages, video playback and survey events arrive later as pushes, picked
 * by name in the handlers that the constructors register. The room code keeps its session in a
 * State object that replies reach through a weak pointer, while the video and survey classes share
 * an alive flag with theirs, so a late reply finds out that its owner is gone. Fields missing from
 * the JSON read as empty values.
 */
#include "platform/services/ClientGameServices.h"

#include <algorithm>

#include "platform/Log.h"

namespace kestrin {

using json = nlohmann::json;

namespace {

// The reply's code and message travel only with a failure; a success drops them.
ServicesStatus StatusOf(const ServicesReply& reply) {
  return reply.ok ? ServicesStatus::Success() : ServicesStatus::Failure(reply.code, reply.message);
}

// A missing key and a value of another type both give an empty string, so a malformed push cannot
// throw here. On a JSON value that is not an object, find returns end, which also ends up empty.
std::string Text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// Whole numbers only: 12 reads as 12, while 12.5, "12" or a missing key reads as 0.
int64_t Number(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

bool Flag(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

// Returns a reference into j, or to a shared null value when the key is missing, so the result
// must not outlive j. The null lets calls be chained: looking up a key in it finds nothing and a
// loop over it runs zero times.
const json& Member(const json& j, const char* key) {
  static const json none;
  auto it = j.find(key);
  return it != j.end() ? *it : none;
}

// The braces fill the struct by position, so the values must stay in the order of its fields; the
// same holds for the builders below.
LeaderboardEntry EntryOf(const json& j) {
  return {Number(j, "rank"), Text(j, "playerId"), Text(j, "name"), Number(j, "score")};
}

SavedGameMeta MetaOf(const json& j) {
  return {Text(j, "name"), Text(j, "description"), Number(j, "modified"), Number(j, "size"), Flag(j, "created")};
}

RoomParticipant ParticipantOf(const json& j) {
  return {Text(j, "participantId"), Text(j, "playerId"), Text(j, "name")};
}

// Without a "from" object the sender's id and name come out empty, and the rest of the invitation
// is still read.
Invitation InvitationOf(const json& j) {
  const json& from = Member(j, "from");
  return {Text(j, "id"), Text(j, "room"), Text(from, "playerId"), Text(from, "name"),
          static_cast<int>(Number(j, "variant")), Number(j, "created")};
}

// Entries that are not strings are skipped, so ["a", 3, "b"] gives a and b; a value that is not an
// array gives an empty list.
std::vector<std::string> Ids(const json& list) {
  std::vector<std::string> ids;
  if (list.is_array())
    for (const json& id : list)
      if (id.is_string()) ids.push_back(id.get<std::string>());
  return ids;
}

// Modes other than CreateOnly and Any fall to "never".
const char* CreateWord(SavedGameOpen mode) {
  switch (mode) {
    case SavedGameOpen::CreateOnly:
      return "new";
    case SavedGameOpen::Any:
      return "any";
    default:
      return "never";
  }
}

}  // namespace

// The one room of this connection, as its pushes tell it.
struct ClientGameServices::State {
  // Neither this flag, signedOut nor the invitation handler is touched by Clear: they belong to
  // the session and outlive a single room.
  bool debug = false;
  bool signedOut = true;
  // Empty until a reply brings the id, and empty again once the room has ended; other methods use
  // that as the test for having a room.
  std::string room;
  bool searching = false;      // a match.quick or invitation is under way
  bool leaveWhenKnown = false; // left before the room's id came back
  bool connected = false;
  std::vector<RoomParticipant> participants;
  // Not owned: it must stay valid until the room has ended or another listener takes its place.
  RoomListener* listener = nullptr;
  InvitationHandler invitations;
  EventToken pushToken = 0, lostToken = 0;

  // Keeps the listener, which Left still has to deal with.
  void Clear() {
    room.clear();
    searching = leaveWhenKnown = connected = false;
    participants.clear();
  }
  // The room ended: the listener is told once, then forgotten.
  void Left() {
    // The pointer is copied and the state reset before the call, so a listener that starts a new
    // game from OnLeftRoom does not have its fresh state wiped afterwards. A second Left finds no
    // listener and tells nobody.
    RoomListener* l = listener;
    Clear();
    listener = nullptr;
    if (l) l->OnLeftRoom();
  }
};

ClientGameServices::ClientGameServices(std::shared_ptr<ServicesConnection> conn)
    : connection(std::move(conn)), state(std::make_shared<State>()) {
  // The handlers hold the state weakly because the connection is shared and may live longer than
  // this object; a strong pointer would keep the state alive inside the connection.
  std::weak_ptr<State> weak = state;
  state->pushToken = connection->OnPush.Add([weak](const std::string& push, const json& m) {
    auto s = weak.lock();
    if (!s) return;
    // Handled ahead of the room check, since an invitation can arrive while there is no room.
    if (push == "invitation.received") {
      if (s->invitations) s->invitations(InvitationOf(Member(m, "invitation")), false);
      return;
    }
    // Drops pushes about another room, such as one just left. The second test matters when there
    // is no room: a push without a "room" field reads as "", which would otherwise equal the empty
    // id.
    if (Text(m, "room") != s->room || s->room.empty()) return;
    RoomListener* l = s->listener;
    if (push == "room.progress") {
      if (l) l->OnRoomSetupProgress(static_cast<float>(Number(m, "percent")));
    } else if (push == "room.connected") {
      // The search ends here and not at the reply that brought the room id, so between the two
      // both the id and searching are set.
      s->searching = false;
      s->connected = true;
      s->participants.clear();
      for (const json& p : Member(m, "participants")) s->participants.push_back(ParticipantOf(p));
      // Sorting makes the order independent of how the server listed the participants. Ids compare
      // as text, so "p10" comes before "p2".
      std::sort(s->participants.begin(), s->participants.end(),
                [](const RoomParticipant& a, const RoomParticipant& b) { return a.ParticipantId < b.ParticipantId; });
      if (l) l->OnRoomConnected(true);
    } else if (push == "room.peersConnected") {
      if (l) l->OnPeersConnected(Ids(Member(m, "participants")));
    } else if (push == "room.message") {
      std::string data = Text(m, "data");
      if (l) l->OnRealTimeMessageReceived(Flag(m, "reliable"), Text(m, "sender"), std::vector<uint8_t>(data.begin(), data.end()));
    } else if (push == "room.participantLeft") {
      RoomParticipant gone = ParticipantOf(Member(m, "participant"));
      // The list is updated before the listener is called, so a listener that asks for the
      // participants no longer sees the one who left.
      std::erase_if(s->participants, [&](const RoomParticipant& p) { return p.ParticipantId == gone.ParticipantId; });
      // One departure is enough to end the connected state, but the room id stays, so LeaveRoom
      // still has a room to leave.
      s->connected = false;
      if (l) l->OnParticipantLeft(gone, Text(m, "status"));
    } else if (push == "room.peersDisconnected") {
      if (l) l->OnPeersDisconnected(Ids(Member(m, "participants")));
    } else if (push == "room.left") {
      s->Left();
    }
  });
  // A lost connection has left its room at the server.
  state->lostToken = connection->OnDisconnected.Add([weak] {
    // The searching test covers a loss before the room id is known; with neither a room nor a
    // search there is nothing to end.
    if (auto s = weak.lock(); s && (!s->room.empty() || s->searching)) s->Left();
  });
}

// The tokens take both handlers off the shared connection. Replies still on their way are not
// cancelled; those that need the state fail to lock it.
ClientGameServices::~ClientGameServices() {
  connection->OnPush.Remove(state->pushToken);
  connection->OnDisconnected.Remove(state->lostToken);
}

void ClientGameServices::Debug(const std::string& line) const {
  // Operation names and outcomes only: never a token, a key or a body.
  if (state->debug) Log::Message("GameServices: " + line);
}

void ClientGameServices::Activate(const Configuration& configuration) {
  activated = true;
  state->debug = configuration.DebugLog;
  Debug("activated for " + configuration.ApplicationId);
}

// Both conditions are needed: the connection may be up while the user has signed out here, or the
// user may want to be signed in while it is still connecting.
bool ClientGameServices::SignedIn() const {
  return !state->signedOut && connection->CurrentState() == ServicesConnection::State::SignedIn;
}

ServicesUser ClientGameServices::User() const {
  if (!SignedIn()) return {};
  return {connection->PlayerId(), connection->PlayerName()};
}

void ClientGameServices::SignIn(SignInCallback done) {
  Debug("signing in");
  // Starts the connection only when it is not already running or trying, so a second SignIn during
  // an attempt merely queues another request and gets the same outcome.
  if (state->signedOut || connection->CurrentState() == ServicesConnection::State::Stopped ||
      connection->CurrentState() == ServicesConnection::State::SignInRefused) {
    state->signedOut = false;
    connection->Start();
  }
  // Any request waits for the sign-in and fails with it: its answer is the sign-in's.
  std::weak_ptr<State> weak = state;
  // A raw pointer, so the pending request does not own the connection it waits on. It is valid
  // whenever the weak pointer locks, because the provider that owns the state also holds the
  // connection.
  ServicesConnection* conn = connection.get();
  connection->Request("server.stats", json::object(), [this, weak, conn, done](const ServicesReply& reply) {
    // If the provider is gone, done is not called at all.
    if (!weak.lock()) return;
    ServicesStatus status = StatusOf(reply);
    Debug(status.ok ? "signed in" : "sign-in failed: " + status.Name());
    if (done) done(status, status.ok ? ServicesUser{conn->PlayerId(), conn->PlayerName()} : ServicesUser{});
  });
}

void ClientGameServices::SignOut(StatusCallback done) {
  Debug("signing out");
  // Set before Stop, so SignedIn already answers false to anything that runs while the connection
  // closes.
  state->signedOut = true;
  // Read before Stop, because the disconnect handler may clear these fields. Should it have run
  // Left already, the call below finds no listener left to tell.
  bool inRoom = !state->room.empty() || state->searching;
  connection->Stop();
  if (inRoom) state->Left();
  if (done) done(ServicesStatus::Success());
}

void ClientGameServices::SubmitScore(const std::string& id, int64_t score, StatusCallback done) {
  Debug("leaderboard.submit " + id);
  connection->Request("leaderboard.submit", {{"board", id}, {"score", score}}, [done](const ServicesReply& r) {
    if (done) done(StatusOf(r));
  });
}

void ClientGameServices::SubmitScoreWithReplays(const std::string& id, int64_t score,
                                                std::vector<std::vector<uint8_t>> replays, StatusCallback done) {
  // Without replays this is an ordinary submission, with the ordinary timeout.
  if (replays.empty()) return SubmitScore(id, score, std::move(done));
  Debug("leaderboard.submit " + id + " with " + std::to_string(replays.size()) + " replays");
  json sizes = json::array();
  for (auto& r : replays) {
    // One empty replay refuses the whole submission, score included, before anything is sent.
    if (r.empty()) {
      if (done) done(ServicesStatus::Failure("bad_request", "A replay cannot be empty."));
      return;
    }
    // The lengths go into the JSON in the order of the bodies: replays of 120 and 80 bytes give
    // [120, 80]. They must be collected before the replays are moved into the request.
    sizes.push_back(r.size());
  }
  connection->RequestWithBodies("leaderboard.submit", {{"board", id}, {"score", score}, {"replays", sizes}},
                                std::move(replays), ReplayTimeout, [done](const ServicesReply& r) {
                                  if (done) done(StatusOf(r));
                                });
}

void ClientGameServices::LoadTopScores(const std::string& id, int limit, TopScoresCallback done) {
  Debug("leaderboard.top " + id);
  // The limit is forced into 1 to 100, so 0 asks for one entry and 500 for a hundred.
  connection->Request("leaderboard.top", {{"board", id}, {"limit", std::clamp(limit, 1, 100)}},
                      [done](const ServicesReply& r) {
                        LeaderboardPage page;
                        if (r.ok) {
                          for (const json& e : Member(r.result, "entries")) page.Entries.push_back(EntryOf(e));
                          const json& own = Member(r.result, "own");
                          // Without an "own" object in the reply, page.Own keeps its default.
                          if (own.is_object()) page.Own = EntryOf(own);
                          page.Total = Number(r.result, "total");
                        }
                        // A failed request still passes a page, left at its defaults, so the
                        // status has to be checked first.
                        if (done) done(StatusOf(r), page);
                      });
}

void ClientGameServices::UnlockAchievement(const std::string& id, StatusCallback done) {
  Debug("achievement.unlock " + id);
  connection->Request("achievement.unlock", {{"achievement", id}}, [done](const ServicesReply& r) {
    if (done) done(StatusOf(r));
  });
}

void ClientGameServices::LoadAchievements(AchievementsCallback done) {
  connection->Request("achievement.list", json::object(), [done](const ServicesReply& r) {
    std::vector<AchievementState> list;
    // A reply without the list loops over the shared null value and passes an empty list with its
    // status.
    for (const json& a : Member(r.result, "achievements"))
      list.push_back({Text(a, "id"), Flag(a, "unlocked"), Number(a, "unlockedAt")});
    if (done) done(StatusOf(r), list);
  });
}

void ClientGameServices::ListSavedGames(SavedGamesCallback done) {
  connection->Request("saved.list", json::object(), [done](const ServicesReply& r) {
    std::vector<SavedGameMeta> games;
    for (const json& g : Member(r.result, "games")) games.push_back(MetaOf(g));
    if (done) done(StatusOf(r), games);
  });
}

void ClientGameServices::OpenSavedGame(const std::string& name, SavedGameOpen mode, SavedGameCallback done) {
  Debug(std::string("saved.open ") + CreateWord(mode));
  connection->Request("saved.open", {{"name", name}, {"create", CreateWord(mode)}}, [done](const ServicesReply& r) {
    // The metadata is read only from a successful reply; a failure passes a default one.
    if (done) done(StatusOf(r), r.ok ? MetaOf(r.result) : SavedGameMeta{});
  });
}

void ClientGameServices::CommitSavedGame(const std::string& name, const std::string& description,
                                         std::vector<uint8_t> bytes, SavedGameCallback done) {
  Debug("saved.commit of " + std::to_string(bytes.size()) + " bytes");
  if (bytes.empty()) {
    // Zero bytes never replace a save.
    if (done) done(ServicesStatus::Failure("empty", "There is nothing to save."), {});
    return;
  }
  // The save travels as the request's body, apart from the JSON that names and describes it.
  connection->Request(
      "saved.commit", {{"name", name}, {"description", description}},
      [done](const ServicesReply& r) {
        if (done) done(StatusOf(r), r.ok ? MetaOf(r.result) : SavedGameMeta{});
      },
      std::move(bytes));
}

void ClientGameServices::ReadSavedGame(const std::string& name, SavedGameBytesCallback done) {
  Debug("saved.read");
  connection->Request("saved.read", {{"name", name}}, [done](const ServicesReply& r) {
    // The bytes are the reply's body, passed on whatever the status, so the status decides whether
    // they count as a save.
    if (done) done(StatusOf(r), r.ok ? MetaOf(r.result) : SavedGameMeta{}, r.body);
  });
}

void ClientGameServices::DeleteSavedGame(const std::string& name, StatusCallback done) {
  connection->Request("saved.delete", {{"name", name}}, [done](const ServicesReply& r) {
    if (done) done(StatusOf(r));
  });
}

// The opponent counts are not used, as a room holds two players; only the variant goes to the
// server.
void ClientGameServices::CreateQuickGame(int, int, int variant, RoomListener* listener) {
  Debug("match.quick " + std::to_string(variant));
  // Listener and search are recorded before the request goes out, so leaving or losing the
  // connection while it waits has something to act on.
  state->listener = listener;
  state->searching = true;
  std::weak_ptr<State> weak = state;
  connection->Request("match.quick", {{"variant", variant}}, [this, weak, listener](const ServicesReply& r) {
    auto s = weak.lock();
    if (!s) return;
    if (!r.ok) {
      Debug("match.quick failed: " + r.code);
      s->searching = false;
      if (listener) listener->OnRoomConnected(false);
      return;
    }
    // The reply gives only the id. The room counts as connected when the room.connected push for
    // this id arrives.
    s->room = Text(r.result, "room");
    // The player left while the id was still unknown; now that it is known, the leave can be sent.
    if (s->leaveWhenKnown) LeaveRoom();
  });
}

void ClientGameServices::LeaveRoom() {
  // Without an id no leave can be sent. During a search the wish is noted for later; with only a
  // listener left, the session ends on the spot; with neither, nothing happens.
  if (state->room.empty()) {
    if (state->searching)
      state->leaveWhenKnown = true;
    else if (state->listener)
      state->Left();
    return;
  }
  Debug("room.leave");
  std::weak_ptr<State> weak = state;
  // The id is copied so the reply can be matched to the room it was about: if leaving room "a" is
  // refused after room "b" was entered, "b" is left alone.
  std::string room = state->room;
  connection->Request("room.leave", {{"room", room}}, [weak, room](const ServicesReply& r) {
    auto s = weak.lock();
    // A refused leave (the room already gone) still ends it for the session; a granted one
    // ends with the room.left push.
    if (s && !r.ok && s->room == room) s->Left();
  });
}

bool ClientGameServices::IsRoomConnected() const { return state->connected && !state->room.empty(); }

std::vector<RoomParticipant> ClientGameServices::ConnectedParticipants() const { return state->participants; }

// Finds the own entry by player id. The list is filled by room.connected, so before that the
// answer is empty.
std::string ClientGameServices::LocalParticipantId() const {
  for (const RoomParticipant& p : state->participants)
    if (p.PlayerId == connection->PlayerId()) return p.ParticipantId;
  return {};
}

void ClientGameServices::SendMessageToAll(bool reliable, const std::vector<uint8_t>& data, StatusCallback done) {
  // Without a room nothing is sent, and done runs before this call returns.
  if (state->room.empty()) {
    if (done) done(ServicesStatus::Failure("not_in_room", "There is no room to send to."));
    return;
  }
  // The bytes are carried one for one in a JSON string, and the receiving side copies them back
  // out the same way.
  connection->Request("room.send",
                      {{"room", state->room}, {"data", std::string(data.begin(), data.end())}, {"reliable", reliable}},
                      [done](const ServicesReply& r) {
                        if (done) done(StatusOf(r));
                      });
}

void ClientGameServices::LoadOnlinePlayers(PlayersCallback done) {
  connection->Request("players.online", json::object(), [done](const ServicesReply& r) {
    std::vector<OnlinePlayer> players;
    for (const json& p : Member(r.result, "players")) players.push_back({Text(p, "playerId"), Text(p, "name")});
    if (done) done(StatusOf(r), players);
  });
}

void ClientGameServices::Invite(const std::string& playerId, int variant, RoomListener* listener, StatusCallback done) {
  Debug("invite.send");
  std::weak_ptr<State> weak = state;
  connection->Request("invite.send", {{"player", playerId}, {"variant", variant}},
                      [weak, listener, done](const ServicesReply& r) {
                        auto s = weak.lock();
                        // Unlike a quick game, nothing is recorded until the server agrees, so a
                        // refused invitation leaves the current listener and room as they were.
                        if (s && r.ok) {
                          s->listener = listener;
                          s->room = Text(r.result, "room");
                          s->searching = true;
                        }
                        if (done) done(StatusOf(r));
                      });
}

void ClientGameServices::LoadInvitations(InvitationsCallback done) {
  connection->Request("invite.list", json::object(), [done](const ServicesReply& r) {
    std::vector<Invitation> list;
    for (const json& i : Member(r.result, "invitations")) list.push_back(InvitationOf(i));
    if (done) done(StatusOf(r), list);
  });
}

// Follows the path of a quick game: listener and search first, the room id with the reply, the
// connected state with a later push.
void ClientGameServices::AcceptInvitation(const std::string& invitationId, RoomListener* listener, StatusCallback done) {
  Debug("invite.accept");
  state->listener = listener;
  state->searching = true;
  std::weak_ptr<State> weak = state;
  connection->Request("invite.accept", {{"invitation", invitationId}}, [weak, listener, done](const ServicesReply& r) {
    auto s = weak.lock();
    if (s) {
      if (r.ok) {
        s->room = Text(r.result, "room");
      } else {
        s->searching = false;
        // On a refusal the listener hears of it before done does. The done call stands outside the
        // state check, so it comes even when the provider is gone.
        if (listener) listener->OnRoomConnected(false);
      }
    }
    if (done) done(StatusOf(r));
  });
}

void ClientGameServices::DeclineInvitation(const std::string& invitationId, StatusCallback done) {
  connection->Request("invite.decline", {{"invitation", invitationId}}, [done](const ServicesReply& r) {
    if (done) done(StatusOf(r));
  });
}

// Replaces the handler before it; an empty one makes received invitations go unreported.
void ClientGameServices::SetInvitationHandler(InvitationHandler handler) { state->invitations = std::move(handler); }

// --- Rewarded videos --------------------------------------------------------------------------

ClientRewardedVideos::ClientRewardedVideos(std::shared_ptr<ServicesConnection> conn) : connection(std::move(conn)) {
  // The handler uses this directly, which holds because the destructor removes it from the
  // connection.
  pushToken = connection->OnPush.Add([this](const std::string& push, const json& m) {
    if (push == "video.loaded") {
      // The flag changes before the event is raised, so a subscriber that asks IsLoaded sees the
      // new state.
      loaded = true;
      OnLoaded.Raise();
    } else if (push == "video.failed") {
      loaded = false;
      OnFailedToLoad.Raise(Text(m, "message"));
    } else if (push == "video.opening") {
      OnOpening.Raise();
    } else if (push == "video.started") {
      OnStarted.Raise();
    } else if (push == "video.rewarded") {
      // Whole and fractional amounts are both accepted, 5 as 5.0 and 2.5 as itself; anything else
      // is reported as 0.0 and the reward event is still raised.
      auto amount = Member(m, "amount");
      OnRewarded.Raise(amount.is_number() ? amount.get<double>() : 0.0, Text(m, "type"));
    } else if (push == "video.leftApplication") {
      OnLeftApplication.Raise();
    } else if (push == "video.closed") {
      OnClosed.Raise();
    }
  });
}

// Pending replies hold their own share of the alive flag, so they can still read it after this
// object is gone and then leave its members alone.
ClientRewardedVideos::~ClientRewardedVideos() {
  *alive = false;
  connection->OnPush.Remove(pushToken);
}

// A successful reply means only that loading was accepted; the video.loaded push is what sets the
// flag. The list of test devices is not sent.
void ClientRewardedVideos::Load(const std::string& adUnitId, const std::vector<std::string>&) {
  loaded = false;
  std::shared_ptr<bool> live = alive;
  connection->Request("video.load", {{"unit", adUnitId}}, [this, live](const ServicesReply& r) {
    // The code stands in when the service gives no message, so subscribers get some reason when
    // either is set.
    if (*live && !r.ok) OnFailedToLoad.Raise(r.message.empty() ? r.code : r.message);
  });
}

void ClientRewardedVideos::Show() {
  // Cleared at once and not when the video closes, so each showing needs a new Load before
  // IsLoaded is true again.
  loaded = false;
  std::shared_ptr<bool> live = alive;
  connection->Request("video.show", json::object(), [this, live](const ServicesReply& r) {
    // A video that cannot start ends like one that never loaded.
    if (*live && !r.ok) OnFailedToLoad.Raise(r.message.empty() ? r.code : r.message);
  });
}

// --- Surveys ----------------------------------------------------------------------------------

ClientSurveys::ClientSurveys(std::shared_ptr<ServicesConnection> conn) : connection(std::move(conn)) {
  pushToken = connection->OnPush.Add([this](const std::string& push, const json& m) {
    if (push == "survey.opened") {
      OnRewardCentreOpened.Raise();
    } else if (push == "survey.reward") {
      // The quantity stays text, as the service sends it; the game reads it with care.
      const json& q = Member(m, "quantity");
      OnReward.Raise(q.is_string() ? q.get<std::string>() : std::string{});
    } else if (push == "survey.closed") {
      OnRewardCentreClosed.Raise();
      // Showing the centre cleared the availability, so it has to be asked for again once the
      // centre closes.
      RefreshAvailability();
    }
  });
}

ClientSurveys::~ClientSurveys() {
  *alive = false;
  connection->OnPush.Remove(pushToken);
}

void ClientSurveys::Initialize(const std::string& appKey, const std::string& userId) {
  // Set before the service has answered: it records that Initialize was called, while availability
  // stays false until a query succeeds.
  initialized = true;
  std::shared_ptr<bool> live = alive;
  connection->Request("survey.init", {{"appKey", appKey}, {"userId", userId}}, [this, live](const ServicesReply& r) {
    if (!*live) return;
    if (r.ok)
      RefreshAvailability();
    else
      Log::Warning("Survey service: " + (r.message.empty() ? r.code : r.message));
  });
}

void ClientSurveys::RefreshAvailability() {
  std::shared_ptr<bool> live = alive;
  connection->Request("survey.available", json::object(), [this, live](const ServicesReply& r) {
    if (!*live) return;
    // A failed query counts as no survey. The event is raised after every answer, even when the
    // value has not changed.
    available = r.ok && Flag(r.result, "available");
    OnSurveyAvailable.Raise(available ? "true" : "false");
  });
}

// True means that a request to show was sent, not that anything is on screen. Clearing the flag
// first makes a second call return false until availability has been refreshed.
bool ClientSurveys::ShowRewardCentre() {
  if (!available) return false;
  available = false;
  std::shared_ptr<bool> live = alive;
  connection->Request("survey.show", json::object(), [this, live](const ServicesReply& r) {
    // The centre did not open, so no survey.closed push will bring a refresh; it is asked for
    // here.
    if (*live && (!r.ok || !Flag(r.result, "shown"))) RefreshAvailability();
  });
  return true;
}

}  // namespace kestrin

/*
 * Plays the game services from memory, so a test can steer each answer and look at what was asked.
 * A request first adds a Call; most then go through Answer, which picks the status from signedIn
 * and failWith and either replies at once or queues the reply for Deliver. The saved game methods
 * share saves and blobs, and a name has to be opened before it can be committed. Sign-out, delete,
 * room and invitation calls skip Answer, so neither hold nor failWith affects them.
 */
#pragma once
// A provider for tests: records every call in order and answers at once as the test sets it
// (signed in or not, a code to fail with), or holds the answers back (`hold`) until the test
// calls Deliver(). Saved games live in a map; rooms are not offered.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/services/GameServices.h"

namespace kestrin {

class RecordingGameServices : public GameServicesProvider {
 public:
  // The meaning of value depends on kind: the score, the open mode, the byte count of a commit or
  // the variant of a quick game, and 0 elsewhere. A "send" call keeps the message text in id.
  struct Call {
    std::string kind;  // "sign-in", "sign-out", "score", "achievement", "open", "commit", "read", ...
    std::string id;
    int64_t value = 0;
  };
  bool signedIn = true;
  bool activated = false;
  ServicesUser user{"pl1", "Tester"};
  std::vector<Call> calls;
  // Code a request of that kind fails with ("" = succeeds).
  std::map<std::string, std::string> failWith;
  // Answers wait in `held` until Deliver().
  bool hold = false;
  // Each entry already carries its status, chosen when the request was made.
  std::vector<std::function<void()>> held;
  // Opening a new name adds an entry here with no bytes; blobs gets one only on commit.
  std::map<std::string, SavedGameMeta> saves;
  std::map<std::string, std::vector<uint8_t>> blobs;
  std::vector<SavedGameMeta> openedNames;
  InvitationHandler invitationHandler;
  int invitationHandlerSets = 0;

  // The queue is moved out before it runs, because a reply may make another request. With hold
  // still set, that request's answer lands in the emptied queue and waits for the next Deliver,
  // instead of growing the vector being looped over.
  void Deliver() {
    auto now = std::move(held);
    held.clear();
    for (auto& f : now) f();
  }
  std::vector<std::string> Ids(const std::string& kind) const {
    std::vector<std::string> ids;
    for (const Call& c : calls)
      if (c.kind == kind) ids.push_back(c.id);
    return ids;
  }

  void Activate(const Configuration&) override { activated = true; }
  bool Activated() const override { return activated; }
  bool SignedIn() const override { return signedIn; }
  ServicesUser User() const override { return signedIn ? user : ServicesUser{}; }
  void SignIn(SignInCallback done) override {
    calls.push_back({"sign-in", {}, 0});
    // The state flips when the reply runs, not when it is asked for, so under hold the player
    // stays signed out until Deliver.
    Answer("sign-in", [this, done](const ServicesStatus& s) {
      if (s.ok) signedIn = true;
      done(s, s.ok ? user : ServicesUser{});
    });
  }
  void SignOut(StatusCallback done) override {
    calls.push_back({"sign-out", {}, 0});
    signedIn = false;
    if (done) done(ServicesStatus::Success());
  }
  // The call is recorded even when the answer is a refusal. Status callbacks may be empty and are
  // tested first; callbacks that carry a result are called without a test.
  void SubmitScore(const std::string& id, int64_t score, StatusCallback done) override {
    calls.push_back({"score", id, score});
    Answer("score", [done](const ServicesStatus& s) {
      if (done) done(s);
    });
  }
  // The replays of each proven score, in call order.
  std::vector<std::vector<std::vector<uint8_t>>> replays;
  void SubmitScoreWithReplays(const std::string& id, int64_t score, std::vector<std::vector<uint8_t>> proof,
                              StatusCallback done) override {
    calls.push_back({"proven-score", id, score});
    // Kept whatever the answer, so entry n belongs to the nth "proven-score" call.
    replays.push_back(std::move(proof));
    Answer("proven-score", [done](const ServicesStatus& s) {
      if (done) done(s);
    });
  }
  // What LoadTopScores answers.
  LeaderboardPage topPage;
  void LoadTopScores(const std::string& id, int, TopScoresCallback done) override {
    calls.push_back({"top", id, 0});
    // Copied at the time of the call, so changing topPage while the answer is held does not alter
    // it.
    LeaderboardPage page = topPage;
    Answer("top", [done, page](const ServicesStatus& s) { done(s, page); });
  }
  void UnlockAchievement(const std::string& id, StatusCallback done) override {
    calls.push_back({"achievement", id, 0});
    Answer("achievement", [done](const ServicesStatus& s) {
      if (done) done(s);
    });
  }
  void LoadAchievements(AchievementsCallback done) override {
    calls.push_back({"achievements", {}, 0});
    Answer("achievements", [done](const ServicesStatus& s) { done(s, {}); });
  }
  void ListSavedGames(SavedGamesCallback done) override {
    calls.push_back({"list", {}, 0});
    // Also gathered at the time of the call. Names opened but never committed have size 0 and are
    // left out.
    std::vector<SavedGameMeta> list;
    for (auto& [name, meta] : saves)
      if (meta.Size > 0) list.push_back(meta);
    Answer("list", [done, list](const ServicesStatus& s) { done(s, list); });
  }
  void OpenSavedGame(const std::string& name, SavedGameOpen mode, SavedGameCallback done) override {
    calls.push_back({"open", name, static_cast<int64_t>(mode)});
    // The status comes by value so that the checks can replace it, and they look at saves when the
    // reply runs. Two held CreateOnly opens of one new name therefore give a success and then
    // "exists". A failure already chosen by Answer is kept.
    Answer("open", [this, name, mode, done](ServicesStatus s) {
      bool exists = saves.count(name) > 0;
      if (s.ok && mode == SavedGameOpen::CreateOnly && exists) s = ServicesStatus::Failure("exists", "Taken.");
      if (s.ok && mode == SavedGameOpen::Existing && !exists) s = ServicesStatus::Failure("not_found", "None.");
      SavedGameMeta meta;
      if (s.ok) {
        // Any mode that gets this far creates a missing name, since Existing has failed by then.
        if (!exists) saves[name] = SavedGameMeta{name, {}, 0, 0, true};
        meta = saves[name];
      }
      done(s, meta);
    });
  }
  void CommitSavedGame(const std::string& name, const std::string& description, std::vector<uint8_t> bytes,
                       SavedGameCallback done) override {
    calls.push_back({"commit", name, static_cast<int64_t>(bytes.size())});
    // The bytes are captured by copy because the reply may run long after the call. Empty data is
    // refused before the name is looked up, so an empty commit to an unopened name gives "empty",
    // not "not_found". A success replaces both the entry and its bytes.
    Answer("commit", [this, name, description, bytes, done](ServicesStatus s) {
      if (s.ok && bytes.empty()) s = ServicesStatus::Failure("empty", "Nothing to save.");
      if (s.ok && !saves.count(name)) s = ServicesStatus::Failure("not_found", "Not opened.");
      SavedGameMeta meta;
      if (s.ok) {
        saves[name] = SavedGameMeta{name, description, 1, static_cast<int64_t>(bytes.size()), false};
        blobs[name] = bytes;
        meta = saves[name];
      }
      done(s, meta);
    });
  }
  void ReadSavedGame(const std::string& name, SavedGameBytesCallback done) override {
    calls.push_back({"read", name, 0});
    Answer("read", [this, name, done](ServicesStatus s) {
      // Looks in blobs, not saves, so a name that was opened but never committed reads as
      // "not_found".
      if (s.ok && !blobs.count(name)) s = ServicesStatus::Failure("not_found", "None.");
      done(s, s.ok ? saves[name] : SavedGameMeta{}, s.ok ? blobs[name] : std::vector<uint8_t>{});
    });
  }
  // Succeeds for an unknown name too. A commit still held for this name will fail with "not_found"
  // when delivered, unless the name is opened again first.
  void DeleteSavedGame(const std::string& name, StatusCallback done) override {
    calls.push_back({"delete", name, 0});
    saves.erase(name);
    blobs.erase(name);
    if (done) done(ServicesStatus::Success());
  }
  // The listener is dropped, so no room event ever follows.
  void CreateQuickGame(int, int, int variant, RoomListener*) override { calls.push_back({"quick", {}, variant}); }
  void LeaveRoom() override { calls.push_back({"leave", {}, 0}); }
  bool IsRoomConnected() const override { return false; }
  std::vector<RoomParticipant> ConnectedParticipants() const override { return {}; }
  std::string LocalParticipantId() const override { return {}; }
  // Fails every time, in keeping with IsRoomConnected, but the text is recorded first.
  void SendMessageToAll(bool, const std::vector<uint8_t>& data, StatusCallback done) override {
    calls.push_back({"send", std::string(data.begin(), data.end()), 0});
    if (done) done(ServicesStatus::Failure("not_in_room", "No room."));
  }
  void LoadOnlinePlayers(PlayersCallback done) override { done(ServicesStatus::Success(), {}); }
  void Invite(const std::string& player, int, RoomListener*, StatusCallback done) override {
    calls.push_back({"invite", player, 0});
    if (done) done(ServicesStatus::Failure("not_found", "Nobody."));
  }
  void LoadInvitations(InvitationsCallback done) override { done(ServicesStatus::Success(), {}); }
  void AcceptInvitation(const std::string& id, RoomListener*, StatusCallback done) override {
    calls.push_back({"accept", id, 0});
    if (done) done(ServicesStatus::Failure("not_found", "None."));
  }
  void DeclineInvitation(const std::string& id, StatusCallback done) override {
    calls.push_back({"decline", id, 0});
    if (done) done(ServicesStatus::Success());
  }
  // Setting an empty handler counts as well.
  void SetInvitationHandler(InvitationHandler handler) override {
    invitationHandler = std::move(handler);
    ++invitationHandlerSets;
  }

 private:
  // Chooses the status now, even if the reply waits. A score sent after a held sign-in but before
  // Deliver still fails as signed out, although the sign-in's reply runs first.
  void Answer(const std::string& kind, std::function<void(const ServicesStatus&)> reply) {
    auto it = failWith.find(kind);
    ServicesStatus status = it == failWith.end() || it->second.empty()
                                ? ServicesStatus::Success()
                                : ServicesStatus::Failure(it->second, "Refused by the test.");
    // Being signed out overrides the code in failWith. Sign-in is exempt, or a signed-out player
    // could never get back in.
    if (!signedIn && kind != "sign-in") status = ServicesStatus::Failure("not_signed_in", "Signed out.");
    if (hold)
      held.push_back([reply, status] { reply(status); });
    else
      reply(status);
  }
};

}  // namespace kestrin

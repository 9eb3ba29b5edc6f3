// Boards that come with their first score (course and daily families) and submissions that
// carry replays: the id patterns, the per-player cap, the day window, the replays' bytes, and
// what a check's outcome makes of the submission (stored only when the replays reproduce it).
#include <gtest/gtest.h>

#include "server/HubFixture.h"

namespace kestrin::test {
namespace {

using nlohmann::json;

// Holds each check until the test answers it.
class HeldVerifier : public server::ReplayVerifier {
 public:
  // What one check was given, together with the callback that reports its outcome.
  struct Call {
    std::vector<std::vector<uint8_t>> replays;
    std::vector<std::string> args;
    std::function<void(server::ReplayCheck)> done;
  };
  // Checks in the order they were asked for. Tests read them here, and Answer takes them from the
  // front.
  std::vector<Call> calls;
  void Verify(std::vector<std::vector<uint8_t>> replays, std::vector<std::string> args,
              std::function<void(server::ReplayCheck)> done) override {
    // Only stores the check and returns without calling `done`, which leaves the submission open
    // for as long as the test wants.
    calls.push_back({std::move(replays), std::move(args), std::move(done)});
  }
};

// The family's prefix followed by 16 lower-case hex digits, the form that a course board id must
// have.
constexpr const char* kCourse = "kestrin.course.0123456789abcdef";
// The outbox's clock starts at 1,700,000,000,000 ms: 2023-11-14 UTC.
constexpr const char* kToday = "kestrin.daily.2023-11-14";

// Adds board families, small replay limits and a verifier under the test's control to the hub
// fixture.
class ProvenScores : public HubTest {
 protected:
  // Replaces the hub that SetUp made. Call it before opening connections, since the new hub knows
  // none of the old ones.
  void Rebuild(bool withVerifier, bool requireReplay, int64_t maxBoards = 1000) {
    hub.reset();
    server::ServerConfig config = TestConfig();
    // After requireReplay come the cap on boards per player and the day window. The daily family
    // has cap 0, meaning no cap, and a window of one day either side.
    config.boardFamilies = {{server::BoardFamily::Kind::Course, "kestrin.course.", requireReplay, maxBoards, 1},
                            {server::BoardFamily::Kind::Daily, "kestrin.daily.", requireReplay, 0, 1}};
    // Small on purpose: four replays, or a single one of 101 bytes, already go over.
    config.maxReplays = 3;
    config.maxReplayBytes = 100;
    // Without a verifier the hub gets a null pointer and cannot check replays.
    hub = std::make_unique<server::Hub>(*store, config, outbox, true, server::HubLimits{}, withVerifier ? &verifier : nullptr);
  }
  // Sends a submit announcing `replays`, then their bytes; the reply when it has come.
  json Submit(server::ConnId c, const std::string& board, int64_t score, const std::vector<std::string>& replays) {
    // The announcement holds only sizes: {"hole"} is announced as [4].
    json sizes = json::array();
    for (auto& r : replays) sizes.push_back(r.size());
    json req = {{"id", ++lastId}, {"op", "leaderboard.submit"}, {"board", board}, {"score", score}, {"replays", sizes}};
    // Sent directly and not through Call, because the replays' bytes must follow before there is a
    // reply to look for.
    hub->Text(c, req.dump());
    for (auto& r : replays) hub->Binary(c, std::vector<uint8_t>(r.begin(), r.end()));
    // Gives a null value when no reply has been sent yet, which is how the tests see that a check
    // is still pending.
    return ReplyTo(c, lastId);
  }
  // Answers the oldest held check and returns the reply it brings.
  json Answer(server::ConnId c, int64_t id, server::ReplayCheck check) {
    // Taken out of the list before the callback runs, so a check started by the callback would not
    // disturb it.
    auto call = std::move(verifier.calls.front());
    verifier.calls.erase(verifier.calls.begin());
    call.done(check);
    // Runs whatever the outcome left with the outbox as a delayed task, so that the reply is there
    // to be read.
    outbox.RunTasks();
    return ReplyTo(c, id);
  }
  // The number of entries on the board, not a score.
  int64_t Stored(const std::string& board) { return store->BoardSize(board); }

  // The hub keeps a pointer to this. TearDown destroys the hub first, before the fixture's members
  // go.
  HeldVerifier verifier;
};

// Each row is a board id and the code that submitting to it gives, with "" for success. The same
// id is then read back, so submitting and reading are held to the same pattern.
TEST_F(ProvenScores, BoardIdsFollowTheirFamilysPatternAndADaysBoardTakesScoresOnlyNearItsDay) {
  Rebuild(false, false);
  auto c = SignedIn("alice");
  // The day is the 14th and the window is 1, so the 13th to the 15th are open while the 12th and
  // the 16th are closed. A date that does not exist is invalid_name, and a prefix of no family is
  // not_found.
  const std::pair<std::string, std::string> cases[] = {
      {kCourse, ""},
      {"kestrin.course.ffffffffffffffff", ""},
      {"kestrin.course.0123456789ABCDEF", "invalid_name"},  // upper case
      {"kestrin.course.0123456789abcde", "invalid_name"},   // 15 digits
      {"kestrin.course.0123456789abcdef0", "invalid_name"}, // 17 digits
      {"kestrin.course.0123456789abcdeg", "invalid_name"},
      {"kestrin.course.", "invalid_name"},
      {kToday, ""},
      {"kestrin.daily.2023-11-13", ""},  // a day either side: clocks and late finishes
      {"kestrin.daily.2023-11-15", ""},
      {"kestrin.daily.2023-11-16", "board_closed"},
      {"kestrin.daily.2023-11-12", "board_closed"},
      {"kestrin.daily.2024-02-29", "board_closed"},  // a real day, far off
      {"kestrin.daily.2023-02-29", "invalid_name"},  // no such day
      {"kestrin.daily.2023-13-01", "invalid_name"},
      {"kestrin.daily.2023-11-31", "invalid_name"},
      {"kestrin.daily.23-11-14", "invalid_name"},
      {"kestrin.daily.2023-11-14x", "invalid_name"},
      {"kestrin.daily.2023/11/14", "invalid_name"},
      {"kestrin.weekly.2023-11-14", "not_found"},
      {"kestrin.leaderboard.course0.white.white", ""},
  };
  for (const auto& [board, code] : cases) {
    auto r = Call(c, "leaderboard.submit", {{"board", board}, {"score", 50}});
    EXPECT_EQ(Code(r), code) << board << ": " << r.dump();
    // Each id appears once in the table, so an accepted one has exactly one entry and a refused
    // one has none.
    EXPECT_EQ(Stored(board), code.empty() ? 1 : 0) << board;
    // Reading a board follows the same pattern; a closed day can still be read.
    auto top = Call(c, "leaderboard.top", {{"board", board}});
    EXPECT_EQ(Code(top), code == "board_closed" ? "" : code) << board << ": " << top.dump();
    // Only accepted boards have an entry to look at; a closed day reads without error but is
    // empty.
    if (code.empty()) {
      EXPECT_EQ(top["result"]["entries"][0]["score"], 50) << board;
    }
  }
  auto list = Call(c, "leaderboard.list");
  ASSERT_EQ(list["result"]["families"].size(), 2u) << list.dump();
  // Compares the whole object, so a field added to the listing has to be added here too. The extra
  // parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ(list["result"]["families"][1], (json{{"prefix", "kestrin.daily."}, {"kind", "daily"}, {"requireReplay", false}}));
}

// The cap is set to 2, so the third new board is the first to be refused.
TEST_F(ProvenScores, OnePlayerMakesOnlySoManyCourseBoardsButKeepsPlayingTheirs) {
  Rebuild(false, false, 2);
  auto alice = SignedIn("alice"), bob = SignedIn("bob");
  EXPECT_EQ(Code(Call(alice, "leaderboard.submit", {{"board", "kestrin.course.0000000000000001"}, {"score", 50}})), "");
  EXPECT_EQ(Code(Call(alice, "leaderboard.submit", {{"board", "kestrin.course.0000000000000002"}, {"score", 50}})), "");
  EXPECT_EQ(Code(Call(alice, "leaderboard.submit", {{"board", "kestrin.course.0000000000000003"}, {"score", 50}})),
            "too_many_boards");
  EXPECT_EQ(Stored("kestrin.course.0000000000000003"), 0);
  // Alice is at her cap, but this board already counts as hers, so a new score is still taken. The
  // best goes from 50 to 48: the lower score wins.
  auto again = Call(alice, "leaderboard.submit", {{"board", "kestrin.course.0000000000000001"}, {"score", 48}});
  EXPECT_EQ(again["result"]["best"], 48) << again.dump();
  // The board refused to alice is open to bob, as the cap is counted for each player.
  EXPECT_EQ(Code(Call(bob, "leaderboard.submit", {{"board", "kestrin.course.0000000000000003"}, {"score", 50}})), "");
}

// Runs the same submission, a score of 7 with two replays, through every outcome a check can have.
// Only a check that reproduces exactly 7 may store it.
TEST_F(ProvenScores, AScoreIsStoredOnlyWhenItsReplaysReproduceIt) {
  Rebuild(true, true);
  auto c = SignedIn("alice");
  // This family requires replays, so a bare score is refused at once and no check is started.
  EXPECT_EQ(Code(Call(c, "leaderboard.submit", {{"board", kCourse}, {"score", 7}})), "replay_required");
  EXPECT_TRUE(verifier.calls.empty());

  using R = server::ReplayCheck::Result;
  struct Case {
    server::ReplayCheck check;
    std::string code;
  };
  // The successful case has to stay last: the earlier rows expect an empty board. In the second
  // row the replays are valid but give 8 where 7 was claimed, which is a mismatch.
  const Case cases[] = {
      {{R::Refused, 0, "Replay 2 of 2: throw 1 differs"}, "replay_invalid"},
      {{R::Reproduced, 8, {}}, "score_mismatch"},
      {{R::Failed, 0, "the checker ran over its time limit"}, "verification_unavailable"},
      {{R::Busy, 0, {}}, "busy"},
      {{R::Reproduced, 7, {}}, ""},
  };
  for (const Case& k : cases) {
    // The explicit length of 8 keeps the zero byte inside the second replay, so a copy that
    // stopped at a zero would be noticed.
    EXPECT_TRUE(Submit(c, kCourse, 7, {"hole one", std::string("hole\0two", 8)}).is_null()) << "answered before the check";
    // Answer removed the previous check, so there is exactly one again. Each outcome, failures
    // included, must also free the player for the next check.
    ASSERT_EQ(verifier.calls.size(), 1u);
    // The bytes reach the check as they were sent, in order.
    EXPECT_EQ(verifier.calls[0].replays[1], (std::vector<uint8_t>{'h', 'o', 'l', 'e', 0, 't', 'w', 'o'}));
    EXPECT_TRUE(verifier.calls[0].args.empty()) << "a course board's replays need no day";
    auto r = Answer(c, lastId, k.check);
    EXPECT_EQ(Code(r), k.code) << r.dump();
    EXPECT_EQ(Stored(kCourse), k.code.empty() ? 1 : 0) << k.code;
    // The verifier's own text reaches the player unchanged, so they learn which replay failed.
    if (k.code == "replay_invalid") {
      EXPECT_EQ(r["error"]["message"], "Replay 2 of 2: throw 1 differs");
    }
  }
  // None of these refusals closes the connection; that is kept for broken messages.
  EXPECT_EQ(outbox.closed.count(c), 0u);
}

// A held check must not block the connection, but it does block a second check for the same
// player.
TEST_F(ProvenScores, OtherRequestsAreAnsweredWhileAReplayIsChecked) {
  Rebuild(true, false);
  auto c = SignedIn("alice");
  EXPECT_TRUE(Submit(c, kToday, 3, {"hole"}).is_null());
  // Kept because the later calls advance lastId, while the held reply still carries this id.
  const int64_t submitId = lastId;
  // A day's replays are held to that day's hole.
  EXPECT_EQ(verifier.calls[0].args, (std::vector<std::string>{"--daily", "2023-11-14"}));
  // One check at a time per player, on any of its connections; the second is refused once its
  // bytes are in.
  EXPECT_EQ(Code(Submit(c, kToday, 2, {"hole"})), "busy");
  EXPECT_EQ(Code(Submit(SignedIn("alice"), kToday, 2, {"hole"})), "busy");
  // The two busy submissions never reached the verifier.
  EXPECT_EQ(verifier.calls.size(), 1u);
  EXPECT_EQ(Code(Call(c, "leaderboard.top", {{"board", kToday}})), "");
  auto r = Answer(c, submitId, {server::ReplayCheck::Result::Reproduced, 3, {}});
  EXPECT_EQ(r["result"]["best"], 3) << r.dump();
  // A check that ends after its connection closed still stores the proven score.
  auto d = SignedIn("bob");
  EXPECT_TRUE(Submit(d, kToday, 4, {"hole"}).is_null());
  hub->Closed(d);
  // Called directly and not through Answer, since there is no connection left to read a reply
  // from. Alice's check has been removed, so the first one is bob's.
  verifier.calls[0].done({server::ReplayCheck::Result::Reproduced, 4, {}});
  outbox.RunTasks();
  // One entry from alice with 3 and one from bob with 4.
  EXPECT_EQ(Stored(kToday), 2);
}

// With no verifier, the board's own rule decides: where replays are required the score is refused,
// elsewhere it is taken as claimed.
TEST_F(ProvenScores, WithoutAVerifierBoardsThatRequireReplaysRefuseAndOthersTakeTheScore) {
  Rebuild(false, true);
  auto c = SignedIn("alice");
  EXPECT_EQ(Code(Submit(c, kCourse, 7, {"hole"})), "verification_unavailable");
  EXPECT_EQ(Stored(kCourse), 0);
  // A board named in the configuration belongs to no family here, so it takes the score even
  // though its replays go unchecked.
  auto named = Submit(c, "kestrin.leaderboard.course0.white.white", 54, {"hole"});
  EXPECT_EQ(named["result"]["best"], 54) << named.dump();
  auto hello = Call(Open(), "hello", {{"protocol", 1}});
  // The greeting tells the client beforehand that replays will not be checked, along with the
  // limit on their number.
  EXPECT_EQ(hello["result"]["verifiesReplays"], false);
  EXPECT_EQ(hello["result"]["maxReplays"], 3);
}

// Announcements that break the limits or the form, and bytes that do not match what was announced.
TEST_F(ProvenScores, ReplaysThatBreakTheAnnouncementCloseTheConnectionAndStoreNothing) {
  Rebuild(true, false);
  struct Case {
    const char* what;
    // Raw JSON and not a list of strings, so that announcements which Submit could never produce
    // can be sent.
    json replays;
    std::vector<std::string> sent;
    uint16_t close;
  };
  // The caps are 3 replays and 100 bytes. Braces make a JSON list, so json{101} announces one
  // replay of 101 bytes, while json("5") is plain text.
  const Case cases[] = {
      {"more than the cap", json{1, 1, 1, 1}, {}, 1008},
      {"an empty list", json::array(), {}, 1008},
      {"a size of zero", json{0}, {}, 1008},
      {"a size over the cap", json{101}, {}, 1009},
      {"not a list", json("5"), {}, 1008},
      {"bytes of another size", json{5}, {"four"}, 1002},
  };
  for (const Case& k : cases) {
    auto c = SignedIn("alice");
    hub->Text(c, json{{"id", ++lastId}, {"op", "leaderboard.submit"}, {"board", kCourse}, {"score", 3}, {"replays", k.replays}}
                     .dump());
    for (auto& b : k.sent) hub->Binary(c, std::vector<uint8_t>(b.begin(), b.end()));
    EXPECT_EQ(outbox.closed[c], k.close) << k.what;
    // Besides the close, the request is answered with an error, so the client can tell which
    // submission failed.
    EXPECT_FALSE(Code(ReplyTo(c, lastId)).empty()) << k.what;
  }
  // A text message where a replay's bytes belong closes too.
  auto c = SignedIn("alice");
  hub->Text(c, json{{"id", ++lastId}, {"op", "leaderboard.submit"}, {"board", kCourse}, {"score", 3}, {"replays", {4}}}.dump());
  // While a replay is awaited, the limit for the next message is its announced size, here 4 bytes.
  EXPECT_EQ(hub->NextReadLimit(c), 4u);
  hub->Text(c, json{{"id", ++lastId}, {"op", "leaderboard.list"}}.dump());
  EXPECT_EQ(outbox.closed[c], 1002);
  // Covers the whole test: none of the broken submissions started a check.
  EXPECT_TRUE(verifier.calls.empty());
  EXPECT_EQ(Stored(kCourse), 0);
}

}  // namespace
}  // namespace kestrin::test

namespace kestrin::test {
namespace {

// Reads one configuration with both kinds of family, then several that must be refused with a
// message naming the problem.
TEST(BoardFamilyConfig, FamiliesAreReadAndOverlappingOrUnknownOnesRefused) {
  auto config = server::ServerConfig::Parse(R"({"boardFamilies": [
      {"kind": "course", "prefix": "kestrin.course.", "requireReplay": true, "maxBoardsPerPlayer": 5},
      {"kind": "daily", "prefix": "kestrin.daily.", "dayWindow": 2}], "replays": {"maxCount": 4, "maxBytes": 5000}})");
  ASSERT_EQ(config.boardFamilies.size(), 2u);
  EXPECT_TRUE(config.boardFamilies[0].requireReplay);
  EXPECT_EQ(config.boardFamilies[0].maxBoardsPerPlayer, 5);
  EXPECT_EQ(config.boardFamilies[1].kind, server::BoardFamily::Kind::Daily);
  // The daily family leaves out requireReplay, and the default is false.
  EXPECT_FALSE(config.boardFamilies[1].requireReplay);
  EXPECT_EQ(config.boardFamilies[1].dayWindow, 2);
  // A player's days add up over the years; only the window bounds a daily family.
  EXPECT_EQ(config.boardFamilies[1].maxBoardsPerPlayer, 0);
  EXPECT_EQ(config.maxReplays, 4);
  EXPECT_EQ(config.maxReplayBytes, 5000);
  // Each text is paired with a part of the message it must cause. "k." and "k.d." overlap because
  // one prefix begins the other, and a named board may not lie inside a family, as its id would
  // then match both.
  const std::pair<const char*, const char*> refused[] = {
      {R"({"boardFamilies": [{"kind": "weekly", "prefix": "w."}]})", "unknown"},
      {R"({"boardFamilies": [{"kind": "course", "prefix": "a b."}]})", "cannot begin a valid id"},
      {R"({"boardFamilies": [{"kind": "course", "prefix": "k."}, {"kind": "daily", "prefix": "k.d."}]})", "overlap"},
      {R"({"leaderboards": ["k.0123456789abcdef"], "boardFamilies": [{"kind": "course", "prefix": "k."}]})", "lies in"},
      {R"({"boardFamilies": [{"kind": "daily", "prefix": "d.", "dayWindow": -1}]})", "dayWindow"},
      {R"({"replays": {"maxCount": 0}})", "maxCount"},
  };
  for (const auto& [text, says] : refused) {
    try {
      // Must throw invalid_argument. Accepting the text is recorded as a failure, and another type
      // of exception would escape this handler and fail the test.
      server::ServerConfig::Parse(text);
      ADD_FAILURE() << text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << text << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace kestrin::test

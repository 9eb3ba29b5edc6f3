// The handler's services: lowest scores with shared ranks, idempotent unlocks, saved games that
// never overwrite by accident, the video's notification order and surveys that pay once.
#include "server/HubFixture.h"

namespace kestrin::test {

namespace {
// The submits and the top queries must name the same board, or the ranks compared would come from
// different lists.
const char* kBoard = "kestrin.leaderboard.course0.white.white";
}

// The final scores are alice 54, bob 54 and carol 58, ranked 1, 1 and 3. A rank is one more than
// the number of strictly lower scores, so a tie for first leaves rank 2 unused.
TEST_F(HubTest, ABoardKeepsEachPlayersLowestScoreAndRanksTiesTogether) {
  server::ConnId a = SignedIn("alice"), b = SignedIn("bob"), c = SignedIn("carol");
  EXPECT_EQ(Call(a, "leaderboard.submit", {{"board", kBoard}, {"score", 60}})["result"]["improved"], true);
  // 65 is worse than 60 because low scores win. The submit still succeeds and reports the best
  // that stands.
  auto worse = Call(a, "leaderboard.submit", {{"board", kBoard}, {"score", 65}})["result"];
  EXPECT_EQ(worse["improved"], false);
  EXPECT_EQ(worse["best"], 60);
  Call(a, "leaderboard.submit", {{"board", kBoard}, {"score", 54}});
  Call(b, "leaderboard.submit", {{"board", kBoard}, {"score", 54}});
  Call(c, "leaderboard.submit", {{"board", kBoard}, {"score", 58}});
  // A limit of 2 cuts carol's 58 off the entries, so "own" and "total" have to come from the whole
  // board and not from the returned page.
  auto top = Call(c, "leaderboard.top", {{"board", kBoard}, {"limit", 2}})["result"];
  ASSERT_EQ(top["entries"].size(), 2u);
  EXPECT_EQ(top["entries"][0]["name"], "alice") << "the earlier of equal scores first";
  EXPECT_EQ(top["entries"][0]["rank"], 1);
  EXPECT_EQ(top["entries"][1]["rank"], 1);
  EXPECT_EQ(top["own"]["rank"], 3) << "the caller's rank even outside the top";
  EXPECT_EQ(top["own"]["score"], 58);
  EXPECT_EQ(top["total"], 3);
  // Dave has signed in but never submitted, so his own entry is null rather than a made-up rank.
  // Leaving the limit out is accepted, while an explicit 0 is refused.
  server::ConnId d = SignedIn("dave");
  EXPECT_TRUE(Call(d, "leaderboard.top", {{"board", kBoard}})["result"]["own"].is_null());
  EXPECT_EQ(Code(Call(d, "leaderboard.top", {{"board", kBoard}, {"limit", 0}})), "bad_request");
}

TEST_F(HubTest, UnlockingTwiceKeepsTheFirstTime) {
  server::ConnId a = SignedIn("alice");
  // A repeated unlock is a normal reply, not an error. Only the flag tells the two apart, and the
  // time stays that of the first call.
  auto first = Call(a, "achievement.unlock", {{"achievement", "kestrin.achievement.aces.1"}})["result"];
  auto again = Call(a, "achievement.unlock", {{"achievement", "kestrin.achievement.aces.1"}})["result"];
  EXPECT_TRUE(first["newlyUnlocked"]);
  EXPECT_FALSE(again["newlyUnlocked"]);
  EXPECT_EQ(first["unlockedAt"], again["unlockedAt"]);
  auto list = Call(a, "achievement.list")["result"]["achievements"];
  // The list also carries achievements the player has not earned. One unlock therefore gives two
  // entries, the locked one with a null time.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0]["unlocked"]);
  EXPECT_FALSE(list[1]["unlocked"]);
  EXPECT_TRUE(list[1]["unlockedAt"].is_null());
}

TEST_F(HubTest, SavedGamesOpenCreateOnlyCommitReadListAndDelete) {
  server::ConnId a = SignedIn("alice"), b = SignedIn("bob");
  // Without "create", open only finds an existing save, so an unknown name is an error.
  EXPECT_EQ(Code(Call(a, "saved.open", {{"name", "one"}})), "not_found");
  EXPECT_EQ(Call(a, "saved.open", {{"name", "one"}, {"create", "new"}})["result"]["created"], true);
  EXPECT_EQ(Code(Call(a, "saved.open", {{"name", "one"}, {"create", "new"}})), "exists")
      << "a second save in the same second never takes the first one's name";
  EXPECT_TRUE(Call(a, "saved.list")["result"]["games"].empty()) << "an opened, never committed save is not listed";
  // Opening only reserves the name. Until a commit succeeds there is no content, and read answers
  // as if the save did not exist.
  EXPECT_EQ(Code(Call(a, "saved.read", {{"name", "one"}})), "not_found");

  // A commit takes two messages: a text one that announces the size, then a binary one with the
  // bytes. The reply is therefore looked up by its id only after both have been handed to the hub.
  auto commit = [&](const std::string& name, const std::string& description, const std::string& bytes) {
    hub->Text(a, nlohmann::json{{"id", ++lastId}, {"op", "saved.commit"}, {"name", name}, {"description", description},
                                {"size", bytes.size()}}
                     .dump());
    hub->Binary(a, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return ReplyTo(a, lastId);
  };
  // The explicit length 8 counts the zero byte, the one byte and the six letters. Built from the
  // literal alone, the string would end at the leading zero and be empty.
  auto committed = commit("one", "Disc Golf Kestrin Data: 12/25/2026 8:30:05", std::string("\x00\x01SQLite", 8));
  ASSERT_EQ(Code(committed), "") << committed.dump();
  EXPECT_EQ(committed["result"]["size"], 8);
  // A commit never creates a save by itself; the name must have been opened first.
  EXPECT_EQ(Code(commit("never-opened", "d", "x")), "not_found");
  Call(a, "saved.open", {{"name", "two"}, {"create", "new"}});
  commit("two", "second", "22");

  auto games = Call(a, "saved.list")["result"]["games"];
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0]["name"], "two") << "newest first";
  EXPECT_EQ(games[1]["description"], "Disc Golf Kestrin Data: 12/25/2026 8:30:05");

  // Bodies collected earlier are dropped so that the count of one below speaks for this read
  // alone.
  bodies[a].clear();
  auto read = Call(a, "saved.read", {{"name", "one"}});
  ASSERT_EQ(Code(read), "");
  ASSERT_EQ(bodies[a].size(), 1u);
  EXPECT_EQ(bodies[a][0], std::string("\x00\x01SQLite", 8));

  EXPECT_TRUE(Call(b, "saved.list")["result"]["games"].empty()) << "saves are per player";
  EXPECT_EQ(Code(Call(b, "saved.read", {{"name", "one"}})), "not_found");
  // Delete is not idempotent: the second call for the same name reports that nothing was there.
  EXPECT_EQ(Code(Call(a, "saved.delete", {{"name", "one"}})), "");
  EXPECT_EQ(Code(Call(a, "saved.delete", {{"name", "one"}})), "not_found");
}

// Both sizes are refused on the announcement alone, with no binary message sent. An empty save
// leaves the connection open, an oversized one closes it.
TEST_F(HubTest, ACommitRefusesEmptyAndOversizedBodies) {
  server::ConnId a = SignedIn("alice");
  Call(a, "saved.open", {{"name", "one"}, {"create", "new"}});
  EXPECT_EQ(Code(Call(a, "saved.commit", {{"name", "one"}, {"description", "d"}, {"size", 0}})), "empty");
  EXPECT_FALSE(outbox.closed.count(a));
  // The size is 8388609, one byte past 8 MiB. 1009 is the WebSocket close code for a message that
  // is too big.
  auto big = Call(a, "saved.commit", {{"name", "one"}, {"description", "d"}, {"size", 8 * 1024 * 1024 + 1}});
  EXPECT_EQ(Code(big), "too_large");
  EXPECT_EQ(outbox.closed[a], 1009);
  // The connection has been closed, so the store is asked directly. The opened name must not have
  // turned into a listed save.
  EXPECT_TRUE(store->SavedGames(store->FindPlayer("alice")->row, 10).empty());
}

TEST_F(HubTest, ABadDescriptionIsRefusedAfterItsBody) {
  server::ConnId a = SignedIn("alice");
  Call(a, "saved.open", {{"name", "one"}, {"create", "new"}});
  // The announced 3 matches the three bytes sent below, which leaves the line break in the
  // description as the only thing to refuse.
  hub->Text(a, nlohmann::json{{"id", ++lastId}, {"op", "saved.commit"}, {"name", "one"}, {"description", "a\nb"}, {"size", 3}}.dump());
  EXPECT_TRUE(outbox.sent[a].empty()) << "the reply waits for the body";
  hub->Binary(a, {1, 2, 3});
  EXPECT_EQ(Code(ReplyTo(a, lastId)), "bad_request");
  EXPECT_FALSE(outbox.closed.count(a));
  // An ordinary request still gets its answer, so the refused commit has not left the connection
  // waiting for more bytes.
  EXPECT_EQ(Code(Call(a, "saved.list")), "") << "the connection goes on";
}

TEST_F(HubTest, VideoNotificationsComeInOrderForEachMode) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> modes = {
      {"complete", {"video.opening", "video.started", "video.rewarded", "video.closed"}},
      {"earlyClose", {"video.opening", "video.started", "video.closed"}},
      {"leftApplication", {"video.opening", "video.started", "video.rewarded", "video.leftApplication", "video.closed"}},
  };
  server::ConnId a = SignedIn("alice");
  EXPECT_EQ(Code(Call(a, "video.show")), "not_loaded");
  // All modes run on one connection, so whatever one video leaves behind would show up in the next
  // round's list.
  for (auto& [mode, expected] : modes) {
    EXPECT_EQ(Code(Call(a, "video.load", {{"unit", "ad-unit-1"}, {"mode", mode}})), "");
    EXPECT_FALSE(Call(a, "video.isLoaded")["result"]["loaded"]) << "loading takes its delay";
    // Delayed work runs only when the test asks for it, so the not-yet-loaded state above can be
    // checked without sleeping.
    outbox.RunTasks();
    // Taking the pushes also empties the list, so the sequence gathered after show holds only what
    // playing produced.
    auto loaded = Pushes(a);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]["push"], "video.loaded");
    EXPECT_EQ(Code(Call(a, "video.show")), "");
    outbox.RunTasks();
    std::vector<std::string> got;
    for (auto& p : Pushes(a)) got.push_back(p["push"]);
    EXPECT_EQ(got, expected) << mode;
    EXPECT_EQ(Code(Call(a, "video.show")), "not_loaded") << "a video plays once";
  }
  // A load that fails later is told by a push, whereas an unknown mode is refused straight away in
  // the reply.
  Call(a, "video.load", {{"unit", "ad-unit-1"}, {"mode", "fail"}});
  outbox.RunTasks();
  auto failed = Pushes(a);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0]["push"], "video.failed");
  EXPECT_EQ(Code(Call(a, "video.load", {{"unit", "ad-unit-1"}, {"mode", "sometimes"}})), "bad_request");
}

TEST_F(HubTest, EachSurveyPaysOncePerPlayerAcrossConnections) {
  server::ConnId a1 = SignedIn("alice"), a2 = SignedIn("alice"), b = SignedIn("bob");
  const nlohmann::json init = {{"appKey", "0123456789abcdef0123456789ab"}, {"userId", "6f1c2a9e-8d1b-4a53-9e0f-2b7c4d5e6a71"}};
  EXPECT_EQ(Code(Call(a1, "survey.show")), "bad_request") << "init first";
  // The user id is the valid one, so the refusal can only be about the short key.
  EXPECT_EQ(Code(Call(a1, "survey.init", {{"appKey", "short"}, {"userId", init["userId"]}})), "bad_request");
  for (auto c : {a1, a2, b}) ASSERT_EQ(Code(Call(c, "survey.init", init)), "");
  EXPECT_TRUE(Call(a1, "survey.show")["result"]["shown"]);
  auto pushes1 = Pushes(a1);
  ASSERT_EQ(pushes1.size(), 3u);
  EXPECT_EQ(pushes1[0]["push"], "survey.opened");
  EXPECT_EQ(pushes1[1]["push"], "survey.reward");
  EXPECT_EQ(pushes1[1]["quantity"], "25") << "as text, as reward services send it";
  EXPECT_EQ(pushes1[2]["push"], "survey.closed");
  EXPECT_TRUE(Call(a2, "survey.show")["result"]["shown"]);
  // Index 1 is the reward, between opened and closed. Connection a2 has shown nothing yet, but
  // a1's payment already counts for it because both are alice.
  EXPECT_EQ(Pushes(a2)[1]["quantity"], "40") << "the other connection gets the next survey, not the paid one";
  // The payments of 25 and 40 have used up both surveys for alice, although a1 itself showed only
  // one of them.
  EXPECT_FALSE(Call(a1, "survey.available")["result"]["available"]);
  // With nothing left, show still replies normally but says that nothing was shown, and no opened
  // or closed push follows.
  EXPECT_FALSE(Call(a1, "survey.show")["result"]["shown"]);
  EXPECT_TRUE(Pushes(a1).empty());
  EXPECT_EQ(Call(a1, "survey.ledger")["result"]["entries"].size(), 2u);
  EXPECT_TRUE(Call(b, "survey.available")["result"]["available"]) << "another player's ledger is their own";
}

TEST_F(HubTest, QuickMatchPairsTwoPlayersAndAClosedQueuedConnectionIsNeverMatched) {
  server::ConnId a = SignedIn("alice"), a2 = SignedIn("alice");
  std::string room = Call(a, "match.quick")["result"]["room"];
  // A connection can wait in the queue only once. Alice's second connection may still queue, which
  // gives the count of 2 below.
  EXPECT_EQ(Code(Call(a, "match.quick")), "busy");
  Call(a2, "match.quick");
  EXPECT_EQ(hub->Stats().queued, 2) << "one player is never matched with itself";
  // Closing has to remove both the queue entry and the room that was handed out with it, hence the
  // two counts.
  hub->Closed(a);
  hub->Closed(a2);
  EXPECT_EQ(hub->Stats().queued, 0);
  EXPECT_EQ(hub->Stats().rooms, 0);
  server::ConnId b = SignedIn("bob");
  Call(b, "match.quick");
  // Had either of alice's entries survived, bob would have been paired with it as soon as he
  // queued.
  for (auto& p : Pushes(b)) EXPECT_NE(p["push"], "room.connected") << "no ghost match";
  server::ConnId c = SignedIn("carol");
  // The reply to quick already names the room, so carol can use it without waiting for a push.
  std::string joined = Call(c, "match.quick")["result"]["room"];
  auto got = Pushes(b);
  ASSERT_GE(got.size(), 1u);
  EXPECT_EQ(got[0]["push"], "room.connected");
  EXPECT_EQ(got[0]["participants"][0]["name"], "bob") << "the first queued is p1";
  EXPECT_EQ(got[0]["participants"][0]["participantId"], "p1");
  EXPECT_EQ(Call(c, "room.participants", {{"room", joined}})["result"]["connected"], true);
}

TEST_F(HubTest, LeavingTellsThePartnerAndFreesTheRoomWhenTheLastOneGoes) {
  server::ConnId a = SignedIn("alice"), b = SignedIn("bob");
  std::string room = Call(a, "match.quick")["result"]["room"];
  Call(b, "match.quick");
  // The pushes from connecting are discarded so that the exact counts below cover only the
  // leaving.
  Pushes(a), Pushes(b);
  EXPECT_EQ(Code(Call(a, "room.leave", {{"room", room}})), "");
  auto mine = Pushes(a);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0]["push"], "room.left");
  auto theirs = Pushes(b);
  // The order matters: first who left, then that no peer remains.
  ASSERT_EQ(theirs.size(), 2u);
  EXPECT_EQ(theirs[0]["push"], "room.participantLeft");
  EXPECT_EQ(theirs[0]["status"], "left");
  EXPECT_EQ(theirs[1]["push"], "room.peersDisconnected");
  EXPECT_EQ(Code(Call(b, "room.send", {{"room", room}, {"data", "x"}})), "not_connected");
  EXPECT_EQ(Call(b, "room.participants", {{"room", room}})["result"]["connected"], false);
  // Bob can no longer send, but the room exists as long as he is in it. Only his own leave brings
  // the count to 0.
  EXPECT_EQ(hub->Stats().rooms, 1);
  Call(b, "room.leave", {{"room", room}});
  EXPECT_EQ(hub->Stats().rooms, 0);
  EXPECT_EQ(Code(Call(a, "match.quick")), "") << "the leaver can queue again";
}

}  // namespace kestrin::test

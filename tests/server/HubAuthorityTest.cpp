// What the handler refuses: operations before sign-in, names that could be paths, ids with
// quotes, rooms and invitations of others, forged senders. Nothing is written or delivered.
#include "server/HubFixture.h"

namespace kestrin::test {

namespace {
// The store's whole content, to show a refusal changed nothing.
std::string Everything(server::Store& store) {
  // Names and ids go into one flat array, and two dumps are compared as text. Scores and saved
  // bytes are not part of it, and at most 1000 saves per player are listed. An empty store gives
  // "[]".
  nlohmann::json all = nlohmann::json::array();
  for (auto& p : store.Players()) {
    all.push_back(p.name);
    for (auto& m : store.SavedGames(p.row, 1000)) all.push_back(m.name);
    for (auto& a : store.Unlocked(p.row)) all.push_back(a.first);
    for (auto& l : store.Ledger(p.row)) all.push_back(l.survey);
  }
  for (auto& b : store.BoardsWithScores()) all.push_back(b);
  return all.dump();
}
}  // namespace

// Sends one request for each of many operations on a greeted connection that has not signed in,
// and expects the same refusal from all of them.
TEST_F(HubTest, EveryOperationButGreetingAndSignInIsRefusedBeforeSignIn) {
  server::ConnId c = Open();
  // The greeting has to come first: any other first message closes the connection, and the
  // refusals below would never be sent.
  Call(c, "hello", {{"protocol", 1}});
  std::string before = Everything(*store);
  // The fields are well formed, so the missing sign-in is the only thing to refuse. Room "r1" does
  // not exist, yet the answer is not_signed_in and not a failed lookup: the sign-in check comes
  // first.
  const std::vector<std::pair<std::string, nlohmann::json>> ops = {
      {"leaderboard.submit", {{"board", "kestrin.leaderboard.course0.white.white"}, {"score", 50}}},
      {"achievement.unlock", {{"achievement", "kestrin.achievement.aces.1"}}},
      {"saved.open", {{"name", "save"}, {"create", "new"}}},
      {"saved.list", nlohmann::json::object()},
      {"saved.delete", {{"name", "save"}}},
      {"match.quick", nlohmann::json::object()},
      {"room.send", {{"room", "r1"}, {"data", "x"}}},
      {"invite.list", nlohmann::json::object()},
      {"video.load", {{"unit", "u"}}},
      {"survey.show", nlohmann::json::object()},
      {"signOut", nlohmann::json::object()},
      {"server.stats", nlohmann::json::object()},
  };
  for (auto& [op, fields] : ops) EXPECT_EQ(Code(Call(c, op, fields)), "not_signed_in") << op;
  // Refused, not closed: the player can still sign in on this connection.
  EXPECT_FALSE(outbox.closed.count(c));
  EXPECT_EQ(Code(Call(c, "signIn", {{"name", "alice"}, {"dev", true}})), "");
  EXPECT_EQ(before, "[]");
}

// Tries each bad name with opening, reading and deleting, then compares the store with its state
// before.
TEST_F(HubTest, SavedGameNamesThatCouldBePathsAreRefusedAndNothingIsStored) {
  server::ConnId c = SignedIn("alice");
  std::string before = Everything(*store);
  // The name with a zero byte is built with an explicit length of 3. Without it the string would
  // end at the zero and become plain "a".
  const std::vector<std::string> bad = {"../../x", std::string("a\0b", 3), "", ".hidden", "x/y", "a\\b",
                                        std::string(101, 'a'), " lead", "tab\tname", "semi;colon", "quote'"};
  for (auto& name : bad) {
    EXPECT_EQ(Code(Call(c, "saved.open", {{"name", name}, {"create", "any"}})), "invalid_name") << name;
    // Nothing is saved under these names, so invalid_name instead of not_found shows that the name
    // is checked before the lookup.
    EXPECT_EQ(Code(Call(c, "saved.read", {{"name", name}})), "invalid_name") << name;
    EXPECT_EQ(Code(Call(c, "saved.delete", {{"name", name}})), "invalid_name") << name;
  }
  EXPECT_EQ(Everything(*store), before);
  // The counterexample: the game's own form of name, with a hyphen and an inner space, must pass.
  // Only the leading space was refused above.
  EXPECT_EQ(Code(Call(c, "saved.open", {{"name", "DiscGolfKestrinData-12252026 83005"}, {"create", "new"}})), "");
}

// Two refusals are kept apart: an id with characters that are not allowed is invalid_name, while a
// well-formed id that the configuration lacks is not_found.
TEST_F(HubTest, LeaderboardAndAchievementIdsMustBeWellFormedAndConfigured) {
  server::ConnId c = SignedIn("alice");
  std::string before = Everything(*store);
  EXPECT_EQ(Code(Call(c, "leaderboard.submit", {{"board", "kestrin\".x"}, {"score", 1}})), "invalid_name");
  EXPECT_EQ(Code(Call(c, "leaderboard.submit", {{"board", "a' OR '1'='1"}, {"score", 1}})), "invalid_name");
  EXPECT_EQ(Code(Call(c, "leaderboard.submit", {{"board", "kestrin.leaderboard.nowhere"}, {"score", 1}})), "not_found");
  // Reading a board checks the id just as submitting does.
  EXPECT_EQ(Code(Call(c, "leaderboard.top", {{"board", "x\"y"}})), "invalid_name");
  EXPECT_EQ(Code(Call(c, "achievement.unlock", {{"achievement", "kestrin.achievement\".aces.1"}})), "invalid_name");
  EXPECT_EQ(Code(Call(c, "achievement.unlock", {{"achievement", "kestrin.achievement.unknown"}})), "not_found");
  EXPECT_EQ(Everything(*store), before);
}

// Two separate rooms of two players each, so that a message can go astray into a room that really
// exists.
TEST_F(HubTest, RoomMessagesGoOnlyToThePartnerWithTheSenderStampedByTheServer) {
  server::ConnId a = SignedIn("alice"), b = SignedIn("bob"), c = SignedIn("carol"), d = SignedIn("dave");
  // Quick match pairs players in the order they ask: alice opens a room and bob joins it, then
  // carol and dave fill the next. The order of these four calls decides who is with whom.
  std::string roomAB = Call(a, "match.quick")["result"]["room"];
  Call(b, "match.quick");
  std::string roomCD = Call(c, "match.quick")["result"]["room"];
  Call(d, "match.quick");
  // Empties the pushes that the pairing caused, so that the counts below see only room messages.
  Pushes(a), Pushes(b), Pushes(c), Pushes(d);

  EXPECT_EQ(Code(Call(a, "room.send", {{"room", roomAB}, {"data", "PAR{\"x\":1}"}})), "");
  auto got = Pushes(b);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["push"], "room.message");
  // The sender is the room's participant id, put there by the server; alice's request named none.
  EXPECT_EQ(got[0]["sender"], "p1");
  EXPECT_EQ(got[0]["data"], "PAR{\"x\":1}");
  EXPECT_TRUE(Pushes(a).empty()) << "the sender does not hear itself";

  // Into another room, and with a sender of its own choosing: refused, nothing delivered.
  EXPECT_EQ(Code(Call(a, "room.send", {{"room", roomCD}, {"data", "x"}})), "not_in_room");
  // A request that carries its own sender is rejected as a whole; the field is not quietly
  // overwritten.
  EXPECT_EQ(Code(Call(a, "room.send", {{"room", roomAB}, {"data", "x"}, {"sender", "p2"}})), "bad_request");
  EXPECT_EQ(Code(Call(a, "room.participants", {{"room", roomCD}})), "not_in_room");
  EXPECT_EQ(Code(Call(a, "room.leave", {{"room", roomCD}})), "not_in_room");
  EXPECT_TRUE(Pushes(b).empty());
  EXPECT_TRUE(Pushes(c).empty());
  EXPECT_TRUE(Pushes(d).empty());
}

// Carol tries to answer an invitation meant for bob, using its real id, before bob accepts it
// himself.
TEST_F(HubTest, OnlyTheInvitedPlayerCanAcceptOrDecline) {
  server::ConnId a = SignedIn("alice"), b = SignedIn("bob"), c = SignedIn("carol");
  auto online = Call(a, "players.online")["result"]["players"];
  std::string bob;
  // Bob is looked up by name because carol is online too, and the place in the list is not relied
  // on.
  for (auto& p : online)
    if (p["name"] == "bob") bob = p["playerId"];
  auto sent = Call(a, "invite.send", {{"player", bob}});
  ASSERT_EQ(Code(sent), "") << sent.dump();
  std::string inv = sent["result"]["invitation"]["id"];
  auto arrived = Pushes(b);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0]["invitation"]["from"]["name"], "alice");

  // Knowing the id is not enough: the hub compares the caller with the invited player. The failed
  // attempts must also leave the invitation usable, since bob accepts it further down.
  EXPECT_EQ(Code(Call(c, "invite.accept", {{"invitation", inv}})), "forbidden");
  EXPECT_EQ(Code(Call(c, "invite.decline", {{"invitation", inv}})), "forbidden");
  EXPECT_TRUE(Call(c, "invite.list")["result"]["invitations"].empty());
  // Reading the pushes also removes them, so the first push read after the acceptance is a new
  // one.
  EXPECT_TRUE(Pushes(a).size() == 1u) << "only the inviter's own room.progress";

  EXPECT_EQ(Code(Call(b, "invite.accept", {{"invitation", inv}})), "");
  auto connected = Pushes(a);
  ASSERT_FALSE(connected.empty());
  EXPECT_EQ(connected[0]["push"], "room.connected");
  EXPECT_EQ(connected[0]["participants"].size(), 2u);
  EXPECT_EQ(Code(Call(b, "invite.accept", {{"invitation", inv}})), "not_found") << "an invitation is used once";
}

// The decline reaches the inviter as a push about the room, with the status and the player who
// declined.
TEST_F(HubTest, ADeclinedInvitationTellsTheInviterWhoDeclined) {
  server::ConnId a = SignedIn("alice"), b = SignedIn("bob");
  // Takes the first listed player to be bob, which holds with just these two signed in; the name
  // check at the end confirms it. With more players, search by name as in the test above.
  std::string bob = Call(a, "players.online")["result"]["players"][0]["playerId"];
  std::string inv = Call(a, "invite.send", {{"player", bob}})["result"]["invitation"]["id"];
  // Drops the pushes from sending the invitation, so that the decline is the only one left to
  // count.
  Pushes(a);
  EXPECT_EQ(Code(Call(b, "invite.decline", {{"invitation", inv}})), "");
  auto told = Pushes(a);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0]["push"], "room.participantLeft");
  EXPECT_EQ(told[0]["status"], "declined");
  EXPECT_EQ(told[0]["participant"]["name"], "bob");
}

// The inviter's connection ends without any request to leave. The invitation must go, and so must
// the room behind it.
TEST_F(HubTest, AnInviterWhoLeavesWithdrawsTheInvitation) {
  server::ConnId a = SignedIn("alice"), b = SignedIn("bob");
  std::string bob = Call(a, "players.online")["result"]["players"][0]["playerId"];
  auto sent = Call(a, "invite.send", {{"player", bob}})["result"];
  Pushes(b);
  // Tells the hub directly that the connection is gone, as there is no socket in this fixture.
  hub->Closed(a);
  auto removed = Pushes(b);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0]["push"], "invitation.removed");
  EXPECT_EQ(Code(Call(b, "invite.accept", {{"invitation", sent["invitation"]["id"]}})), "not_found");
  // The room made for the invitation is no longer counted, so an abandoned invitation leaves
  // nothing behind.
  EXPECT_EQ(hub->Stats().rooms, 0);
}

// Several wrong sign-ins are followed by the right one, all on a single connection.
TEST_F(HubTest, ATokenSignInNeedsTheRightToken) {
  std::string tokenFile = folder + "/erin.token";
  // Adding the player writes the token to the file, and the test reads it back from the first
  // line.
  server::Accounts(*store).AddPlayer("erin", tokenFile, 1);
  std::string token = ServicesTokenOf(tokenFile);
  // The last argument is false here and true in SetUp: this hub takes no sign-in by name alone. It
  // works on the same store, so it knows erin.
  auto hubStrict = std::make_unique<server::Hub>(*store, TestConfig(), outbox, false);
  // Open and Call go through the member `hub`, so the strict hub has to take its place while they
  // are used.
  std::swap(hub, hubStrict);
  server::ConnId c = Open();
  Call(c, "hello", {{"protocol", 1}});
  std::string wrong = token;
  // Changes one character and keeps the length: an 'a' becomes 'b', anything else becomes 'a', so
  // the result always differs from the real token.
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  EXPECT_EQ(Code(Call(c, "signIn", {{"name", "erin"}, {"token", wrong}})), "sign_in_failed");
  EXPECT_EQ(Code(Call(c, "signIn", {{"name", "erin"}, {"token", token.substr(0, 63)}})), "sign_in_failed");
  // An unknown player gets the same code as a wrong token, so the reply does not tell whether a
  // name exists.
  EXPECT_EQ(Code(Call(c, "signIn", {{"name", "nobody"}, {"token", token}})), "sign_in_failed");
  EXPECT_EQ(Code(Call(c, "signIn", {{"name", "erin"}, {"dev", true}})), "sign_in_failed") << "no name-only sign-in";
  EXPECT_EQ(Code(Call(c, "saved.list")), "not_signed_in");
  // The failed attempts neither signed the connection in nor closed it, so the right token still
  // works.
  auto ok = Call(c, "signIn", {{"name", "erin"}, {"token", token}});
  EXPECT_EQ(Code(ok), "");
  EXPECT_EQ(ok["result"]["name"], "erin");
  std::swap(hub, hubStrict);
}

}  // namespace kestrin::test

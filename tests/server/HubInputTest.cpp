// Bad input closes the one connection that sent it, with the protocol's close code; every other
// connection, and the room it shared, goes on.
#include "server/HubFixture.h"

namespace kestrin::test {

// Each case uses a fresh connection that misbehaves once, while alice and bob share a room as
// witnesses. Text that is not a JSON object ends with 1007, JSON that breaks the request rules
// with 1008, an oversized message with 1009, and a message out of turn with 1002.
TEST_F(HubTest, BadInputClosesOnlyThatConnection) {
  struct Case {
    std::string name;
    std::function<void(server::Hub&, server::ConnId)> send;
    uint16_t code;
  };
  // The inner function copies the text, because `t` is gone by the time the case is run.
  auto text = [](std::string t) { return [t](server::Hub& h, server::ConnId c) { h.Text(c, t); }; };
  const std::vector<Case> cases = {
      {"not JSON", text("{\"id\":1,"), 1007},
      {"not an object", text("[1,2,3]"), 1007},
      {"deep nesting", text("{\"id\":5,\"op\":\"saved.list\",\"x\":" + std::string(40, '[') + std::string(40, ']') + "}"), 1008},
      {"no id", text("{\"op\":\"saved.list\"}"), 1008},
      {"id as text", text("{\"id\":\"7\",\"op\":\"saved.list\"}"), 1008},
      {"negative id", text("{\"id\":-3,\"op\":\"saved.list\"}"), 1008},
      {"unknown operation", text("{\"id\":5,\"op\":\"saved.format\"}"), 1008},
      {"op of the wrong type", text("{\"id\":5,\"op\":7}"), 1008},
      {"field of the wrong type", text("{\"id\":5,\"op\":\"leaderboard.submit\",\"board\":3,\"score\":1}"), 1008},
      {"score of the wrong type", text("{\"id\":5,\"op\":\"leaderboard.submit\",\"board\":\"b\",\"score\":\"1\"}"), 1008},
      {"over the cap", text("{\"id\":5,\"op\":\"saved.list\",\"pad\":\"" + std::string(70000, 'x') + "\"}"), 1009},
      {"a binary message nobody announced", [](server::Hub& h, server::ConnId c) { h.Binary(c, {1, 2, 3}); }, 1002},
      {"a body shorter than announced",
       [](server::Hub& h, server::ConnId c) {
         // Announces 10 bytes, but only 3 follow.
         h.Text(c, "{\"id\":5,\"op\":\"saved.commit\",\"name\":\"one\",\"description\":\"d\",\"size\":10}");
         h.Binary(c, {1, 2, 3});
       },
       1002},
      {"text where a body was announced",
       [](server::Hub& h, server::ConnId c) {
         // The request after it is valid in itself; it is wrong only because the announced body
         // must come next.
         h.Text(c, "{\"id\":5,\"op\":\"saved.commit\",\"name\":\"one\",\"description\":\"d\",\"size\":10}");
         h.Text(c, "{\"id\":6,\"op\":\"saved.list\"}");
       },
       1002},
  };
  server::ConnId alice = SignedIn("alice"), bob = SignedIn("bob");
  std::string room = Call(alice, "match.quick")["result"]["room"];
  Call(bob, "match.quick");
  for (auto& c : cases) {
    server::ConnId bad = SignedIn("mallory");
    c.send(*hub, bad);
    EXPECT_EQ(outbox.closed[bad], c.code) << c.name;
    // The outbox only records a close, so the test has to report the end of the connection to the
    // hub.
    hub->Closed(bad);
    // The others go on: the room still carries messages.
    EXPECT_EQ(Code(Call(alice, "room.send", {{"room", room}, {"data", c.name}})), "") << c.name;
    auto got = Pushes(bob);
    ASSERT_FALSE(got.empty()) << c.name;
    // Looks at the last push, since the first round also holds those from the pairing. The case's
    // name as data proves that the message is new.
    EXPECT_EQ(got.back()["data"], c.name);
  }
  EXPECT_FALSE(outbox.closed.count(alice));
  EXPECT_FALSE(outbox.closed.count(bob));
}

// Both refused connections send valid JSON; the first skips the greeting and the second asks for
// protocol 2.
TEST_F(HubTest, TheFirstMessageMustBeAGreetingOfAKnownProtocol) {
  server::ConnId early = Open();
  hub->Text(early, R"({"id":1,"op":"signIn","name":"alice","dev":true})");
  EXPECT_EQ(outbox.closed[early], 1002);
  server::ConnId future = Open();
  hub->Text(future, R"({"id":1,"op":"hello","protocol":2})");
  EXPECT_EQ(outbox.closed[future], 1002);
  // The reply was recorded in the outbox, so it can still be read after the close.
  EXPECT_EQ(Code(ReplyTo(future, 1)), "unsupported_protocol") << "told why before the close";
  server::ConnId good = Open();
  auto hello = Call(good, "hello", {{"protocol", 1}});
  EXPECT_EQ(hello["result"]["maxMessage"], 65536);
  EXPECT_EQ(hello["result"]["maxSavedGame"], 8 * 1024 * 1024);
  EXPECT_FALSE(outbox.closed.count(good));
}

// The hub has not been told that the connection ended, so this is a message arriving between the
// close and its end.
TEST_F(HubTest, AMessageAfterTheCloseIsIgnored) {
  server::ConnId bad = SignedIn("mallory");
  hub->Text(bad, "nonsense");
  // Emptied so that anything found below could only come from the second message.
  outbox.sent[bad].clear();
  hub->Text(bad, R"({"id":9,"op":"saved.list"})");
  EXPECT_TRUE(outbox.sent[bad].empty());
}

}  // namespace kestrin::test

// The game's client connection: one callback per request, delivered only in Poll on the
// polling thread; waits for sign-in; times out; reconnects; gives up on a refused token.
#include <boost/asio/ip/tcp.hpp>

#include "platform/FrameLoop.h"
#include "platform/World.h"
#include "server/ConnectionFixture.h"

namespace kestrin::test {

// Fifty requests are queued before sign-in has happened, and each must be answered exactly once,
// by a Poll on this thread. The callbacks only count; the checks come after the waits.
TEST_F(ServerTest, EveryRequestGetsOneCallbackOnThePollingThreadOnlyInPoll) {
  ServicesConnection c(DevOptions(Port(), "alice"));
  c.Start();
  // One counter per request, so a lost reply shows as 0 and a repeated one as 2. A single total
  // would let one hide the other.
  std::vector<int> calls(50, 0);
  const auto me = std::this_thread::get_id();
  // Each callback takes `i` by value because it runs long after this loop has ended; a reference
  // would then point at a dead variable.
  for (int i = 0; i < 50; ++i)
    c.Request("leaderboard.submit", {{"board", "kestrin.leaderboard.course0.white.white"}, {"score", 100 - i}},
              [&, i](const ServicesReply& r) {
                EXPECT_TRUE(r.ok) << r.code;
                EXPECT_EQ(std::this_thread::get_id(), me);
                ++calls[i];
              });
  // Made before the sign-in: they wait for it. Nothing is delivered without a Poll.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 0), 50);
  // Counts the counters that stand at exactly 1. A second delivery moves its counter to 2, so the
  // count could not reach 50 and the wait would fail.
  ASSERT_TRUE(PollUntil(c, [&] { return std::count(calls.begin(), calls.end(), 1) == 50; }));
  c.Poll();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 1), 50) << "never a second callback";
  EXPECT_EQ(c.CurrentState(), ServicesConnection::State::SignedIn);
  EXPECT_EQ(c.PlayerName(), "alice");
  EXPECT_FALSE(c.ServerOps().empty());
}

// A request made from inside a callback must not be answered within the same Poll, even when its
// reply has had time to arrive.
TEST_F(ServerTest, ARequestMadeInsideACallbackOnlyQueues) {
  ServicesConnection c(DevOptions(Port(), "alice"));
  c.Start();
  // Waits until sign-in is done. Otherwise the requests below could be held back by the sign-in,
  // and the sleep would give the inner reply no real chance to arrive early.
  ASSERT_EQ(Ask(c, "saved.list").ok, true);
  bool inner = false, outerDone = false;
  c.Request("saved.list", {}, [&](const ServicesReply&) {
    c.Request("saved.list", {}, [&](const ServicesReply&) { inner = true; });
    // However long this callback takes, its own request's reply waits for a later Poll.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    outerDone = true;
  });
  ASSERT_TRUE(PollUntil(c, [&] { return outerDone; }));
  // PollUntil tests its condition before each Poll, so it returned right after the Poll that ran
  // the outer callback. The inner reply was therefore not delivered by that Poll.
  EXPECT_FALSE(inner);
  ASSERT_TRUE(PollUntil(c, [&] { return inner; }));
}

// Sends one mebibyte through a commit and reads it back, then asks for a save that does not exist.
TEST_F(ServerTest, ASavedGameRoundTripsByteForByte) {
  ServicesConnection c(DevOptions(Port(), "alice"));
  c.Start();
  std::vector<uint8_t> blob(1 << 20);
  // A fixed pattern that uses all byte values' range, beginning 0, 187, 119. Lost, moved or
  // text-converted bytes would make the comparison below fail.
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  ASSERT_TRUE(Ask(c, "saved.open", {{"name", "DiscGolfKestrinData-12252026 83005"}, {"create", "new"}}).ok);
  auto commit = Ask(c, "saved.commit", {{"name", "DiscGolfKestrinData-12252026 83005"}, {"description", "d"}}, blob);
  ASSERT_TRUE(commit.ok) << commit.code << " " << commit.message;
  EXPECT_EQ(commit.result["size"], blob.size());
  auto read = Ask(c, "saved.read", {{"name", "DiscGolfKestrinData-12252026 83005"}});
  ASSERT_TRUE(read.ok) << read.code;
  EXPECT_EQ(read.body, blob);
  auto missing = Ask(c, "saved.read", {{"name", "nothing"}});
  EXPECT_EQ(missing.code, "not_found");
  EXPECT_FALSE(missing.message.empty());
}

// The connection is driven by the frame loop here: the test never calls Poll itself, so the reply
// can only come through Step.
TEST_F(ServerTest, AConnectionDeliversInTheFramesCallbackPhase) {
  World world;
  FrameLoop loop(world);
  // Held by pointer so that it can be destroyed while the loop is still running.
  auto c = std::make_unique<ServicesConnection>(DevOptions(Port(), "alice"));
  c->AttachToFrame();
  c->Start();
  bool replied = false;
  c->Request("saved.list", {}, [&](const ServicesReply& r) { replied = r.ok; });
  // At most 500 steps of 2 ms sleep, so about a second or more of real time for the network. The
  // 1/60 passed to Step is not waited for.
  for (int i = 0; i < 500 && !replied; ++i) {
    loop.Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(replied);
  // The callback phase is reached through a static call, so the test compares with the count just
  // before and does not assume a total.
  size_t before = FrameLoop::CallbackPhase().Count();
  c.reset();
  EXPECT_EQ(FrameLoop::CallbackPhase().Count(), before - 1) << "a destroyed connection is no longer polled";
  // A step after the destruction would call into the dead connection if its subscription had
  // stayed behind.
  loop.Step(1.0 / 60);
}

// The server is destroyed and replaced while the client object lives on. Counters rather than
// flags tell the second sign-in from the first.
TEST_F(ServerTest, ItReconnectsAndSignsInAgainAfterTheServerComesBack) {
  // Kept because the client's options never change: the new server has to listen on the same port
  // to be found again.
  uint16_t port = Port();
  ServicesConnection c(DevOptions(port, "alice"));
  int signedIn = 0, lost = 0;
  c.OnSignedIn.Add([&] { ++signedIn; });
  c.OnDisconnected.Add([&] { ++lost; });
  c.Start();
  ASSERT_TRUE(PollUntil(c, [&] { return signedIn == 1; }));
  server.reset();
  ASSERT_TRUE(PollUntil(c, [&] { return lost == 1; }));
  // A request while the server is away waits for the next sign-in.
  std::optional<ServicesReply> reply;
  c.Request("saved.list", {}, [&](const ServicesReply& r) { reply = r; });
  server::ServerOptions o;
  o.dataDir = folder + "/data";
  o.insecureDev = true;
  o.listen = "127.0.0.1:" + std::to_string(port);
  server = std::make_unique<server::Server>(o);
  // Waits for both, since the sign-in event and the reply may be delivered by different Polls.
  ASSERT_TRUE(PollUntil(c, [&] { return signedIn == 2 && reply; }));
  EXPECT_TRUE(reply->ok) << reply->code;
}

TEST_F(ServerTest, ARefusedTokenIsNotRetriedAndWaitingRequestsFail) {
  Start(false);
  ServicesConnection::Options o = DevOptions(Port(), "alice");
  o.devSignIn = false;
  o.token = std::string(64, 'a');
  ServicesConnection c(o);
  std::string why;
  c.OnSignInFailed.Add([&](const std::string& m) { why = m; });
  std::optional<ServicesReply> reply;
  // Queued before Start, so it is already waiting when the refusal arrives and must be failed by
  // it.
  c.Request("saved.list", {}, [&](const ServicesReply& r) { reply = r; });
  c.Start();
  ASSERT_TRUE(PollUntil(c, [&] { return reply.has_value(); }));
  EXPECT_EQ(reply->code, "sign_in_failed");
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(c.CurrentState(), ServicesConnection::State::SignInRefused);
  // The reason may be logged or shown, so it must not repeat the token.
  EXPECT_EQ(why.find(o.token), std::string::npos);
}

TEST(ServicesConnectionAlone, ARequestToAServerThatNeverAnswersTimesOut) {
  // A socket that accepts and then says nothing at all.
  boost::asio::io_context io;
  // Port 0 lets the system pick a free one. The test never accepts: the system completes the TCP
  // connection from the listen queue, and no byte ever comes back.
  boost::asio::ip::tcp::acceptor silent(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  ServicesConnection::Options o = DevOptions(silent.local_endpoint().port(), "alice");
  o.requestTimeout = 0.3;
  ServicesConnection c(o);
  c.Start();
  std::optional<ServicesReply> reply;
  auto asked = std::chrono::steady_clock::now();
  c.Request("saved.list", {}, [&](const ServicesReply& r) { reply = r; });
  // Sign-in cannot finish here, so this also shows that the timeout runs for a request still
  // waiting for sign-in.
  ASSERT_TRUE(PollUntil(c, [&] { return reply.has_value(); }, 3));
  EXPECT_EQ(reply->code, "timeout");
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
}

TEST(ServicesConnectionAlone, StoppingFailsWhatIsWaiting) {
  ServicesConnection c(DevOptions(1, "alice"));  // nothing listens on port 1
  c.Start();
  std::optional<ServicesReply> reply;
  c.Request("saved.list", {}, [&](const ServicesReply& r) { reply = r; });
  // The failure is still delivered by Poll, so Poll has to keep working on a stopped connection.
  c.Stop();
  ASSERT_TRUE(PollUntil(c, [&] { return reply.has_value(); }, 3));
  EXPECT_EQ(reply->code, "stopped");
  std::optional<ServicesReply> late;
  // A request made after Stop also gets its callback, with the same code, instead of being dropped
  // silently.
  c.Request("saved.list", {}, [&](const ServicesReply& r) { late = r; });
  ASSERT_TRUE(PollUntil(c, [&] { return late.has_value(); }, 3));
  EXPECT_EQ(late->code, "stopped");
}

// Both a malformed and a missing file must throw. ADD_FAILURE records the case where nothing was
// thrown.
TEST(ServicesConnectionAlone, ATokenFileMustHoldAToken) {
  std::string folder = TempFolder("token");
  std::ofstream(folder + "/bad") << "not a token\n";
  try {
    ServicesConnection::ReadTokenFile(folder + "/bad");
    ADD_FAILURE() << "a malformed token file was read";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()).find("not a token"), std::string::npos) << "the content is never shown";
  }
  EXPECT_THROW(ServicesConnection::ReadTokenFile(folder + "/missing"), std::runtime_error);
  std::filesystem::remove_all(folder);
}

}  // namespace kestrin::test

// End to end on the real pieces: the game's client connection signs in with a token that
// add-player wrote, submits a score and unlocks an achievement, and the program's dump shows them.
#include <sys/stat.h>

#include "platform/services/ServicesConnection.h"
#include "server/ServerFixture.h"

namespace kestrin::test {

namespace {
// Polls until `done` or the time is up, as the frame loop would.
template <typename Pred>
bool PollUntil(ServicesConnection& c, Pred done, double seconds = 5) {
  // The condition is tested before the clock, so one that the last Poll made true still counts,
  // and one that already holds returns without polling.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    c.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
}  // namespace

TEST(ServicesSmoke, TokenSignInScoreAndAchievementShowInTheDump) {
  std::string folder = TempFolder("smoke");
  std::string data = folder + "/data", tokenFile = folder + "/alice.token";
  // The token exists before any server runs: the command writes it into the data folder's records
  // and the token file, and the server started below has to accept it.
  ProgramRun added = RunProgram({ServicesProgram(), "add-player", "alice", "--token-file", tokenFile, "--data-dir", data}, folder);
  ASSERT_EQ(added.status, 0) << added.err;
  struct stat st{};
  ASSERT_EQ(stat(tokenFile.c_str(), &st), 0);
  // The mask drops the file-type bits, leaving the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string token = ServicesConnection::ReadTokenFile(tokenFile);
  EXPECT_EQ(added.out.find(token), std::string::npos) << "the token is never printed";

  {
    // The unnamed stream is closed at the end of this statement, so the whole config is on disk
    // before the server starts.
    std::ofstream(folder + "/config.json") << ConfigJson();
    // Started without --insecure-dev, unlike the load test's server; the client signs in with the
    // token.
    ServerProcess server(data, {"--config", folder + "/config.json"});
    ServicesConnection::Options o;
    o.port = server.port;
    o.player = "alice";
    o.token = token;
    ServicesConnection c(o);
    int signedIn = 0;
    c.OnSignedIn.Add([&] { ++signedIn; });
    c.Start();
    ASSERT_TRUE(PollUntil(c, [&] { return signedIn == 1; }));
    EXPECT_EQ(c.PlayerName(), "alice");
    // Both requests go out without waiting for each other, and the counter accepts their replies
    // in either order.
    int replies = 0;
    c.Request("leaderboard.submit", {{"board", "kestrin.leaderboard.course0.white.white"}, {"score", 57}},
              [&](const ServicesReply& r) {
                EXPECT_TRUE(r.ok) << r.code << ": " << r.message;
                ++replies;
              });
    c.Request("achievement.unlock", {{"achievement", "kestrin.achievement.aces.1"}}, [&](const ServicesReply& r) {
      EXPECT_TRUE(r.ok) << r.code;
      EXPECT_TRUE(r.result.value("newlyUnlocked", false));
      ++replies;
    });
    ASSERT_TRUE(PollUntil(c, [&] { return replies == 2; }));
    // Read while the server still runs, after the sign-in and both requests, so the lines it has
    // written for them by now are covered.
    std::ifstream log(data + "/server.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str().find(token), std::string::npos) << "the token is never logged";
  }

  // Leaving the block destroyed the client and then the server, whose destructor waits for the
  // process to exit. The dump therefore reads what was stored, not the state of a running server.
  ProgramRun dump = RunProgram({ServicesProgram(), "dump", "--data-dir", data}, folder);
  ASSERT_EQ(dump.status, 0) << dump.err;
  auto j = nlohmann::json::parse(dump.out);
  // On this non-const value, a missing key or entry reads as null, so an absent score fails the
  // comparison and doesn't throw.
  EXPECT_EQ(j["leaderboards"]["kestrin.leaderboard.course0.white.white"][0]["score"], 57);
  EXPECT_EQ(j["leaderboards"]["kestrin.leaderboard.course0.white.white"][0]["name"], "alice");
  EXPECT_EQ(j["achievements"]["alice"][0]["id"], "kestrin.achievement.aces.1");
  EXPECT_EQ(dump.out.find(token), std::string::npos);
  ProgramRun top = RunProgram({ServicesProgram(), "top", "kestrin.leaderboard.course0.white.white", "--data-dir", data}, folder);
  EXPECT_EQ(top.status, 0);
  EXPECT_EQ(nlohmann::json::parse(top.out)["entries"][0]["rank"], 1);
  ProgramRun achievements = RunProgram({ServicesProgram(), "achievements", "alice", "--data-dir", data}, folder);
  EXPECT_EQ(nlohmann::json::parse(achievements.out)["achievements"].size(), 1u);
  std::filesystem::remove_all(folder);
}

}  // namespace kestrin::test

// kestrin-services serve --verify-with, end to end: the game's client posts a bot-played hole's
// replay, the server plays it again with kestrin-tool, and only a score the replays reproduce
// reaches the board; a forged, cut or newer replay, or a claim other than the played score, is
// refused with nothing stored, and the replays' files are gone afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/ClientGameServices.h"
#include "server/ConnectionFixture.h"

namespace kestrin::test {
namespace {

using nlohmann::json;

std::string Slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class VerifyWith : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = TempFolder("verify");
    const std::string app = std::string(KESTRIN_BINARY_DIR) + "/app/";
    ProgramRun bot = RunProgram({app + "kestrin", "--headless", "--play-hole", "4242", "--bot", "--fixed-dt", "0.02",
                                 "--record", folder + "/hole.kreplay"},
                                folder);
    ASSERT_EQ(bot.status, 0) << bot.err;
    replay = Slurp(folder + "/hole.kreplay");
    score = json::parse(replay)["score"].get<int64_t>();
    std::ofstream(folder + "/config.json")
        << R"({"boardFamilies": [{"kind": "course", "prefix": "kestrin.course.", "requireReplay": true}]})";
    // The server and its checker keep their temporary files where this test can look.
    std::filesystem::create_directories(folder + "/tmp");
    const char* old = std::getenv("TMPDIR");
    oldTmp = old ? old : "";
    setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
    process = std::make_unique<ServerProcess>(folder + "/data",
                                              std::vector<std::string>{"--config", folder + "/config.json", "--insecure-dev",
                                                                       "--verify-with", app + "kestrin-tool replay verify"});
    if (oldTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", oldTmp.c_str(), 1);
    connection = std::make_shared<ServicesConnection>(DevOptions(process->port, "alice"));
    services = std::make_unique<ClientGameServices>(connection);
    services->Activate({});
    std::optional<ServicesStatus> in;
    services->SignIn([&](const ServicesStatus& s, const ServicesUser&) { in = s; });
    ASSERT_TRUE(PollUntil(*connection, [&] { return in.has_value(); }, 10));
    ASSERT_TRUE(in->ok) << in->message;
  }
  void TearDown() override {
    services.reset();
    connection.reset();
    process.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  ServicesStatus Submit(const std::string& board, int64_t claim, std::vector<std::vector<uint8_t>> replays) {
    std::optional<ServicesStatus> got;
    services->SubmitScoreWithReplays(board, claim, std::move(replays), [&](const ServicesStatus& s) { got = s; });
    PollUntil(*connection, [&] { return got.has_value(); }, 60);
    return got.value_or(ServicesStatus::Failure("test", "no answer in the test's time"));
  }
  int64_t Total(const std::string& board) { return Ask(*connection, "leaderboard.top", {{"board", board}}).result.value("total", -1); }

  std::string folder, oldTmp, replay;
  int64_t score = 0;
  std::unique_ptr<ServerProcess> process;
  std::shared_ptr<ServicesConnection> connection;
  std::unique_ptr<ClientGameServices> services;
};

TEST_F(VerifyWith, OnlyScoresTheReplaysReproduceReachTheBoard) {
  json forged = json::parse(replay);
  size_t which = 0;
  while (forged["throws"][which]["input"] != "meter") ++which;
  forged["throws"][which]["meter"]["power"] = forged["throws"][which]["meter"]["power"].get<double>() - 0.01;
  json newer = json::parse(replay);
  newer["version"] = 2;
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> replays;
    int64_t claim;
    std::string code, says;
  };
  const Case cases[] = {
      {"the played hole", {Bytes(replay)}, score, "", ""},
      {"one meter value changed", {Bytes(forged.dump())}, score, "replay_invalid", "throw " + std::to_string(which + 1) + " differs"},
      {"cut short", {Bytes(replay.substr(0, replay.size() / 2))}, score, "replay_invalid", "cut short"},
      {"of another version", {Bytes(newer.dump())}, score, "replay_invalid", "version 2"},
      {"a claim other than the played score", {Bytes(replay)}, score - 1, "score_mismatch", "not the claimed"},
      {"a true hole beside a forged one", {Bytes(replay), Bytes(forged.dump())}, 2 * score, "replay_invalid", "Replay 2 of 2"},
      {"two holes, their sum", {Bytes(replay), Bytes(replay)}, 2 * score, "", ""},
  };
  int n = 0;
  for (const Case& k : cases) {
    char board[40];
    std::snprintf(board, sizeof board, "kestrin.course.%016x", ++n);
    ServicesStatus s = Submit(board, k.claim, k.replays);
    EXPECT_EQ(s.code, k.code) << k.what << ": " << s.message;
    EXPECT_NE(s.message.find(k.says), std::string::npos) << k.what << ": " << s.message;
    // The server's own paths never reach the client.
    EXPECT_EQ(s.message.find(folder), std::string::npos) << s.message;
    EXPECT_EQ(Total(board), k.code.empty() ? 1 : 0) << k.what;
  }
  // Without a replay a board that requires one refuses the score.
  std::optional<ServicesStatus> bare;
  services->SubmitScore("kestrin.course.00000000000000ff", score, [&](const ServicesStatus& s) { bare = s; });
  ASSERT_TRUE(PollUntil(*connection, [&] { return bare.has_value(); }, 10));
  EXPECT_EQ(bare->code, "replay_required");
  // Every replay's file and the checker's scratch folders are gone.
  EXPECT_TRUE(std::filesystem::is_empty(folder + "/tmp"));
}

}  // namespace
}  // namespace kestrin::test

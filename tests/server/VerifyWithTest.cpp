// kestrin-services serve --verify-with, end to end: the game's client posts a bot-played hole's
// replay, the server plays it again with kestrin-tool, and only a score the replays reproduce
// reaches the board; a forged, cut or newer replay, or a claim other than the played score, is
// refused with nothing stored, and the replays' files are gone afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/ClientGameServices.h"
#include "server/ConnectionFixture.h"

namespace kestrin::test {
namespace {

using nlohmann::json;

// Reads in binary so the bytes submitted are exactly those on disk. A file that can't be opened
// gives an empty string.
std::string Slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// SetUp records a real replay, starts a server that checks replays, and signs a client in. If one
// of its assertions fails, the test body is skipped but TearDown still runs, which is fine with
// pointers that were never filled.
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
    // The claim is taken from the recorded replay, so the tests hold no fixed score that a change
    // to the game would make stale.
    score = json::parse(replay)["score"].get<int64_t>();
    std::ofstream(folder + "/config.json")
        << R"({"boardFamilies": [{"kind": "course", "prefix": "kestrin.course.", "requireReplay": true},
                                {"kind": "daily", "prefix": "kestrin.daily.", "requireReplay": true}],
              "replays": {"maxCount": 20}})";
    // The server and its checker keep their temporary files where this test can look.
    std::filesystem::create_directories(folder + "/tmp");
    const char* old = std::getenv("TMPDIR");
    // Copied into a string at once, because setenv may invalidate the pointer that getenv
    // returned.
    oldTmp = old ? old : "";
    setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
    // The child takes its environment at the spawn, so TMPDIR needs to be changed only around this
    // constructor. The checker's command and its arguments travel as one argument after
    // --verify-with.
    process = std::make_unique<ServerProcess>(folder + "/data",
                                              std::vector<std::string>{"--config", folder + "/config.json", "--insecure-dev",
                                                                       "--verify-with", app + "kestrin-tool replay verify"});
    // Restored so that later tests in this process use the usual place. A variable that was empty
    // ends up unset, like one that was never there.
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
    // The client side goes first, then the server process, and last the folder that holds the
    // server's data, log and temporary files.
    services.reset();
    connection.reset();
    process.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // Makes the asynchronous submission a plain call by polling until the callback has run. The
  // limit is 60 seconds because the server plays the replays again before it answers. If none
  // comes, the caller gets a failure made here, and its expectations report it.
  ServicesStatus Submit(const std::string& board, int64_t claim, std::vector<std::vector<uint8_t>> replays) {
    std::optional<ServicesStatus> got;
    services->SubmitScoreWithReplays(board, claim, std::move(replays), [&](const ServicesStatus& s) { got = s; });
    PollUntil(*connection, [&] { return got.has_value(); }, 60);
    return got.value_or(ServicesStatus::Failure("test", "no answer in the test's time"));
  }
  // A reply without a total gives -1, so it can't pass for an empty board, which gives 0.
  int64_t Total(const std::string& board) { return Ask(*connection, "leaderboard.top", {{"board", board}}).result.value("total", -1); }

  std::string folder, oldTmp, replay;
  int64_t score = 0;
  std::unique_ptr<ServerProcess> process;
  std::shared_ptr<ServicesConnection> connection;
  std::unique_ptr<ClientGameServices> services;
};

TEST_F(VerifyWith, OnlyScoresTheReplaysReproduceReachTheBoard) {
  json forged = json::parse(replay);
  // Finds the first throw made with the meter, as only those have the values changed below. The
  // replay must contain at least one. The index starts at 0 while the server's message counts from
  // 1, so index 0 is expected as "throw 1 differs".
  size_t which = 0;
  while (forged["throws"][which]["input"] != "meter") ++which;
  // Only the input changes; the score written in the replay still equals the claim. Playing the
  // hole again is what shows the difference.
  forged["throws"][which]["meter"]["power"] = forged["throws"][which]["meter"]["power"].get<double>() - 0.01;
  json newer = json::parse(replay);
  newer["version"] = 2;
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> replays;
    int64_t claim;
    // The expected code, empty for success, and a piece of the expected message. An empty piece is
    // found in any message, so the accepted cases check no text.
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
    // Each case gets its own board, from kestrin.course.0000000000000001 on, so a score stored by
    // one can't change another's total. The name takes 15 + 16 characters and the ending null, 32
    // of the 40 bytes.
    std::snprintf(board, sizeof board, "kestrin.course.%016x", ++n);
    ServicesStatus s = Submit(board, k.claim, k.replays);
    EXPECT_EQ(s.code, k.code) << k.what << ": " << s.message;
    EXPECT_NE(s.message.find(k.says), std::string::npos) << k.what << ": " << s.message;
    // The server's own paths never reach the client.
    EXPECT_EQ(s.message.find(folder), std::string::npos) << s.message;
    // An accepted submission adds one entry, even when it carries two replays, and a refused one
    // leaves the board empty.
    EXPECT_EQ(Total(board), k.code.empty() ? 1 : 0) << k.what;
  }
  // Without a replay a board that requires one refuses the score.
  std::optional<ServicesStatus> bare;
  services->SubmitScore("kestrin.course.00000000000000ff", score, [&](const ServicesStatus& s) { bare = s; });
  ASSERT_TRUE(PollUntil(*connection, [&] { return bare.has_value(); }, 10));
  EXPECT_EQ(bare->code, "replay_required");
  // A day's board takes only that day's hole: a true replay of another hole is refused.
  char day[16];
  // The board's name ends in the UTC date, such as 2024-05-01, so the local time zone plays no
  // part.
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(day, sizeof day, "%Y-%m-%d", &utc);
  ServicesStatus other = Submit(std::string("kestrin.daily.") + day, score, {Bytes(replay)});
  EXPECT_EQ(other.code, "replay_invalid") << other.message;
  EXPECT_NE(other.message.find(std::string("not the daily hole of ") + day), std::string::npos) << other.message;
  EXPECT_EQ(Total(std::string("kestrin.daily.") + day), 0);
  // Every replay's file and the checker's scratch folders are gone.
  EXPECT_TRUE(std::filesystem::is_empty(folder + "/tmp"));
}

// A whole bot-played round, proven as one submission: 3 holes here, 20 with
// KESTRIN_VERIFY_HOLES=20 (which also prints the replays' sizes).
TEST_F(VerifyWith, ABotPlayedRoundIsProvenAsOneSubmissionAndOneForgedHoleSpoilsIt) {
  int holes = 3;
  // Text that is not a number reads as 0 and becomes 1, and 25 becomes 20, which is also the
  // maxCount in the server's config.
  if (const char* n = std::getenv("KESTRIN_VERIFY_HOLES")) holes = std::clamp(std::atoi(n), 1, 20);
  const std::string app = std::string(KESTRIN_BINARY_DIR) + "/app/";
  ProgramRun round = RunProgram({app + "kestrin", "--headless", "--bot", "--round", "quick", "--holes", std::to_string(holes),
                                 "--bot-seed", "5", "--fixed-dt", "0.02", "--data-dir", folder + "/game"},
                                folder);
  ASSERT_EQ(round.status, 0) << round.err;
  // The summary is the last JSON object in the output, and other text may come before it.
  // Everything from there to the end is parsed, so anything but blanks after it would throw.
  const int64_t played = json::parse(round.out.substr(round.out.rfind("{\"round\""))).at("score").get<int64_t>();
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder + "/game/replays")) files.push_back(e.path().string());
  // A directory is listed in no fixed order. Sorting by name makes the order of submission, and
  // which replay is the last, the same on every run.
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), static_cast<size_t>(holes));
  std::vector<std::vector<uint8_t>> replays;
  // Starts at the largest value so that the first file's size replaces it.
  size_t smallest = SIZE_MAX, largest = 0, total = 0;
  for (const auto& f : files) {
    replays.push_back(Bytes(Slurp(f)));
    smallest = std::min(smallest, replays.back().size());
    largest = std::max(largest, replays.back().size());
    total += replays.back().size();
  }
  if (std::getenv("KESTRIN_VERIFY_HOLES"))
    std::printf("%d replays: %zu to %zu bytes, %zu in all (%zu a hole on average)\n", holes, smallest, largest, total,
                total / static_cast<size_t>(holes));
  ServicesStatus proven = Submit("kestrin.course.00000000000000aa", played, replays);
  EXPECT_TRUE(proven.ok) << proven.code << ": " << proven.message;
  EXPECT_EQ(Total("kestrin.course.00000000000000aa"), 1);

  // Submit took its own copy of the list, so the replays are still whole here. Only the last one
  // is forged; the others stay true.
  json forged = json::parse(std::string(replays.back().begin(), replays.back().end()));
  size_t which = 0;
  while (forged["throws"][which]["input"] != "meter") ++which;
  forged["throws"][which]["meter"]["accuracy"] = forged["throws"][which]["meter"]["accuracy"].get<double>() + 0.01;
  replays.back() = Bytes(forged.dump());
  // The claim is still the score really played, and the board is a new one, so the entry proven
  // above can't count towards its total.
  ServicesStatus refused = Submit("kestrin.course.00000000000000ab", played, replays);
  EXPECT_EQ(refused.code, "replay_invalid") << refused.message;
  // With 3 holes the message must name "Replay 3 of 3": the checker has to point at the forged
  // one, not just refuse the round.
  EXPECT_NE(refused.message.find("Replay " + std::to_string(holes) + " of " + std::to_string(holes)), std::string::npos)
      << refused.message;
  EXPECT_EQ(Total("kestrin.course.00000000000000ab"), 0);
}

}  // namespace
}  // namespace kestrin::test

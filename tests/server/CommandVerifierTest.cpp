// The replay checker that runs a program: what each way the program can end comes to, the
// private file it is handed (and nothing else of the client's), and that no file is left.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "server/CommandVerifier.h"
#include "server/ServerFixture.h"

namespace kestrin::test {
namespace {

using server::ReplayCheck;

// Gives each test its own folder, with the checker scripts at its top and a separate tmp folder
// that TMPDIR points to. Keeping the two apart lets a test look for leftover files without finding
// its own scripts.
class CommandVerifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = TempFolder("checker");
    std::filesystem::create_directories(folder + "/tmp");
    const char* old = std::getenv("TMPDIR");
    // The value is copied because the setenv below may invalidate the pointer from getenv. An
    // unset and an empty TMPDIR both become "" here, and TearDown unsets the variable for either.
    oldTmp = old ? old : "";
    setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
  }
  void TearDown() override {
    if (oldTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", oldTmp.c_str(), 1);
    std::filesystem::remove_all(folder);
  }
  std::string Script(const std::string& name, const std::string& body) {
    std::string path = folder + "/" + name;
    // The unnamed stream closes at the end of this statement, so the script is fully written and
    // no longer open for writing when it is run.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0700);
    return path;
  }
  // Turns the callback interface into a blocking call: get() waits until the callback has set the
  // promise. The callback must come exactly once, since a second set_value would throw and a
  // missing one would leave the test waiting forever.
  ReplayCheck Check(server::VerifyOptions options, std::vector<std::string> replays) {
    server::CommandVerifier verifier(std::move(options));
    std::vector<std::vector<uint8_t>> bytes;
    for (auto& r : replays) bytes.emplace_back(r.begin(), r.end());
    std::promise<ReplayCheck> result;
    verifier.Verify(std::move(bytes), args, [&](ReplayCheck c) { result.set_value(c); });
    return result.get_future().get();
  }
  std::string folder, oldTmp;
  std::vector<std::string> args;  // the board's, after each file
};

TEST_F(CommandVerifierTest, EachWayTheCheckerEndsComesToItsOutcome) {
  // The replay's own text becomes the score, so a replay holding "3" reports 3 throws.
  const std::string score = Script("score", R"sh(printf '{"hole": "x", "throws": %s}\n' "$(cat "$1")")sh");
  struct Case {
    const char* what;
    std::vector<std::string> command;
    std::vector<std::string> replays;
    ReplayCheck::Result result;
    int64_t sum;
    std::string message;
  };
  // Replays "3", "4" and "5" sum to 12. In the refusal case the first replay scores 1, but the
  // second exits 1, so the whole check is refused with a score of 0.
  const Case cases[] = {
      {"the scores of every replay, added", {score}, {"3", "4", "5"}, ReplayCheck::Result::Reproduced, 12, ""},
      {"a refusal, in the checker's words without the path",
       {Script("refuse", R"sh([ "$(cat "$1")" = 2 ] && { echo "kestrin-tool replay: $1: throw 2 differs." >&2; exit 1; }
echo '{"throws": 1}')sh")},
       {"1", "2", "1"},
       ReplayCheck::Result::Refused,
       0,
       "Replay 2 of 3: throw 2 differs."},
      {"a run over the time limit", {Script("sleep", "exec sleep 30")}, {"1"}, ReplayCheck::Result::Failed, 0,
       "Replay 1 of 1: the checker ran over its time limit"},
      {"output without end", {Script("flood", "exec yes")}, {"1"}, ReplayCheck::Result::Failed, 0,
       "Replay 1 of 1: the checker printed more than the output cap"},
      {"no score printed", {Script("chatty", "echo hello")}, {"1"}, ReplayCheck::Result::Failed, 0,
       "Replay 1 of 1: the checker printed no JSON object with integer throws"},
      {"another exit", {Script("three", "exit 3")}, {"1"}, ReplayCheck::Result::Failed, 0,
       "Replay 1 of 1: the checker exited 3"},
      // The fixed arguments come first, the file last; the file and its folder are the
      // server's user's alone.
      {"a private file after the fixed arguments",
       {Script("private", R"sh([ "$1" = fixed ] && [ $# -eq 2 ] && [ "$(stat -c %a "$2")" = 600 ] && )sh"
                          R"sh([ "$(stat -c %a "$(dirname "$2")")" = 700 ] && echo '{"throws": 2}')sh"),
        "fixed"},
       {"7"},
       ReplayCheck::Result::Reproduced,
       2,
       ""},
  };
  for (const Case& k : cases) {
    server::VerifyOptions o;
    o.command = k.command;
    // Far below the 30 seconds of the sleeping script, yet the endless printer has to pass the cap
    // within it, or its message would be the one about time.
    o.timeoutMs = 500;
    // The yes program prints two bytes a line, so its 2049th line goes past this cap.
    o.outputCap = 4096;
    ReplayCheck c = Check(o, k.replays);
    EXPECT_EQ(c.result, k.result) << k.what << ": " << c.message;
    EXPECT_EQ(c.score, k.sum) << k.what;
    EXPECT_EQ(c.message, k.message) << k.what;
  }
  // Every check above has returned by now, so this covers the failed and refused runs as well as
  // the good ones.
  EXPECT_TRUE(std::filesystem::is_empty(folder + "/tmp"));
  // The board's arguments follow the file.
  server::VerifyOptions o;
  // The file is $1, so the board's two arguments arrive as $2 and $3. The script prints a score
  // only if both match.
  o.command = {Script("day", R"sh([ "$2" = --daily ] && [ "$3" = 2026-12-25 ] && echo '{"throws": 3}')sh")};
  args = {"--daily", "2026-12-25"};
  EXPECT_EQ(Check(o, {"1"}).score, 3);
}

TEST_F(CommandVerifierTest, ACheckThatWouldQueueTooManyReplaysIsBusyAndAMissingProgramRefusesToStart) {
  server::VerifyOptions o;
  o.command = {Script("score", R"sh(echo '{"throws": 1}')sh")};
  // The limit is inclusive: three replays are turned away whole, while two just fit. Check builds
  // a new verifier each time, so the first call leaves nothing waiting for the second.
  o.maxWaiting = 2;
  EXPECT_EQ(Check(o, {"1", "2", "3"}).result, ReplayCheck::Result::Busy);
  EXPECT_EQ(Check(o, {"1", "2"}).result, ReplayCheck::Result::Reproduced);
  o.command = {folder + "/none"};
  // The missing program is reported by the constructor, before any replay is handed over.
  EXPECT_THROW(server::CommandVerifier{o}, std::invalid_argument);
  // Leading, trailing and repeated spaces yield no empty words.
  EXPECT_EQ(server::SplitCommand("  a  b c "), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace kestrin::test

// kestrin-tool code: codes made on the command line read back to the same holes, and every
// refusal says what is wrong with the code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "AppShell.h"

namespace fs = std::filesystem;
using kestrin::testing::Outcome;

namespace {
// Ends in a space so that arguments can be appended directly.
const std::string kTool = std::string(KESTRIN_BINARY_DIR) + "/app/kestrin-tool ";

// Gives each test a scratch folder that is also the working directory of its commands, so the
// captured output files land there and go with it.
class CodeTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrin-codetool-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The arguments become part of a shell line, so a test has to quote names with spaces or special
  // characters itself.
  Outcome Run(const std::string& args) { return kestrin::testing::Shell(dir, kTool + args); }
  fs::path dir;
};
}  // namespace

TEST_F(CodeTool, ACourseOfEighteenHolesReadsBackHoleByHole) {
  std::string codes;
  std::vector<std::string> holes;
  for (int i = 0; i < 18; ++i) {
    // Seeds run from -9 for the first hole to 17 * 55555 - 9 = 944426 for the last, so a negative
    // one is covered. The biome cycles through 0 to 7, and the tee alternates between red and
    // blue.
    const Outcome made = Run("code hole --seed " + std::to_string(i * 55555 - 9) + " --biome " + std::to_string(i % 8) +
                             " --tee " + (i % 2 ? "blue" : "red") + " --basket gold");
    ASSERT_EQ(made.status, 0) << made.err;
    // Cuts the newline that ends the output; left in, it would split the course command line built
    // from these codes.
    holes.push_back(made.out.substr(0, made.out.size() - 1));
    codes += " " + holes.back();
  }
  // The single quotes carry the spaces and the ampersand through the shell, so the name also tests
  // that such characters survive the code.
  const Outcome course = Run("code course 'Back Nine & Front' " + codes);
  ASSERT_EQ(course.status, 0) << course.err;
  const std::string code = course.out.substr(0, course.out.size() - 1);
  const Outcome read = Run("code decode " + code);
  ASSERT_EQ(read.status, 0) << read.err;
  const auto j = nlohmann::json::parse(read.out);
  EXPECT_EQ(j["kind"], "course");
  EXPECT_EQ(j["name"], "Back Nine & Front");
  // Must stop the test on a mismatch, because the loop below indexes all 18 entries.
  ASSERT_EQ(j["holes"].size(), 18u);
  for (size_t i = 0; i < 18; ++i) {
    EXPECT_EQ(j["holes"][i]["code"], holes[i]);
    EXPECT_EQ(j["holes"][i]["seed"], static_cast<int>(i) * 55555 - 9);
    EXPECT_EQ(j["holes"][i]["basket"], "gold");
  }
}

TEST_F(CodeTool, RefusalsSayWhatIsWrong) {
  const std::string nineteen = " 10001-14JAW 10001-14JAW 10001-14JAW 10001-14JAW 10001-14JAW 10001-14JAW 10001-14JAW"
                               " 10001-14JAW 10001-14JAW 10001-14JAW 10001-14JAW 10001-14JAW 10001-14JAW 10001-14JAW"
                               " 10001-14JAW 10001-14JAW 10001-14JAW 10001-14JAW 10001-14JAW";
  // Status 1 marks a code or course that was refused, status 2 a command line that was wrong.
  // Several cases sit right at a limit: 0 and 19 holes around 1 to 18, biome 8 just past 7, and
  // February 29 in a year that is not a leap year. The length message leaves out the dash, so
  // 10001-14JA has 9 characters, while the position message counts it, which puts the U of
  // 10001-14JAU at 11.
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"code decode 10001-14JAX", 1, "the check character does not match"},
      {"code decode 10001-14JA", 1, "a hole code has 10 characters, this one has 9"},
      {"code decode 10001-14JAU", 1, "'U' at position 11 is not a code character"},
      {"code decode 20001-14JAW", 1, "newer version of the game (hole code version 2"},
      {"code course Name" + nineteen, 1, "a course holds 1 to 18 holes, not 19"},
      {"code course Name", 1, "a course holds 1 to 18 holes, not 0"},
      {"code course Name 10001-14JAW 10001-14JAX", 1, "hole 2 (10001-14JAX): the check character"},
      {"code hole --seed 1", 2, "--seed and --biome are required"},
      {"code hole --seed 1 --biome 8", 2, "--biome must be 0 to 7"},
      {"code hole --seed x --biome 1", 2, "--seed must be a whole number"},
      {"code daily --date 2026-02-29", 2, "--date is a calendar day"},
      {"code shuffle", 2, "unknown code command 'shuffle'"},
  };
  for (const Case& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.status, c.status) << c.args << "\n" << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << c.args << "\n" << o.err;
    // The complaint belongs on stderr alone; a caller that captures stdout must not mistake it for
    // a code.
    EXPECT_EQ(o.out, "") << c.args;
  }
}

TEST_F(CodeTool, TheDailyHoleIsTheSameAllDayAndChangesTheNext) {
  const Outcome a = Run("code daily --date 2026-12-25");
  // Takes the day from the environment instead of the option, so equal output shows that both
  // routes lead to the same hole. The assignment has to stand before the program name, which is
  // why Run() is not used.
  const Outcome b = kestrin::testing::Shell(dir, "KESTRIN_DAILY_DATE=2026-12-25 " + kTool + "code daily");
  const Outcome c = Run("code daily --date 2026-12-26");
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(nlohmann::json::parse(a.out)["seed"], nlohmann::json::parse(c.out)["seed"]);
}

// kestrin-tool hole times repeated builds from outside, and the thread count never changes the
// hole it prints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "AppShell.h"

namespace fs = std::filesystem;
using kestrin::testing::Outcome;

namespace {
const std::string kTool = std::string(KESTRIN_BINARY_DIR) + "/app/kestrin-tool";

// The folder is named by process id, so test processes running side by side do not delete each
// other's files. XDG_DATA_HOME points inside it, which keeps data stored by that convention out of
// the user's own folder.
class HoleTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrin-holetool-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "xdg");
  }
  void TearDown() override { fs::remove_all(dir); }
  nlohmann::json Run(const std::string& args) {
    Outcome o = kestrin::testing::Shell(dir, "XDG_DATA_HOME='" + (dir / "xdg").string() + "' " + kTool + " " + args);
    EXPECT_EQ(o.status, 0) << o.err;
    // A failed run yields an empty object, since parsing its output could throw and hide the
    // status reported above.
    return o.status == 0 ? nlohmann::json::parse(o.out) : nlohmann::json::object();
  }
  fs::path dir;
};
}  // namespace

TEST_F(HoleTool, RepeatAddsTheMedianBuildTimeAndThreadsKeepTheHole) {
  const std::string hole = "hole --seed 1219147056 --biome 5";  // the wet swamp: flattening too
  nlohmann::json plain = Run(hole);
  EXPECT_FALSE(plain.contains("build_ms"));
  nlohmann::json one = Run(hole + " --threads 1 --repeat 3");
  nlohmann::json four = Run(hole + " --threads 4 --repeat 2");
  // Thread and build counts differ between these runs, yet both must give the plain run's hashes,
  // wind and trees; a difference would mean that threading or rebuilding alters the hole.
  for (const nlohmann::json* j : {&one, &four}) {
    ASSERT_TRUE(j->contains("build_ms"));
    EXPECT_GT((*j)["build_ms"].get<double>(), 0.0);
    EXPECT_EQ((*j)["hashes"], plain["hashes"]);
    EXPECT_EQ((*j)["wind"], plain["wind"]);
    EXPECT_EQ((*j)["trees"], plain["trees"]);
  }
  EXPECT_EQ(one["threads"], 1);
  EXPECT_EQ(one["builds"], 3);
  EXPECT_EQ(four["threads"], 4);
  EXPECT_EQ(four["builds"], 2);
}

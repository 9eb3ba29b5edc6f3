/*
 * Checks the tool's flight command by running it through a shell and reading the poses it prints,
 * one JSON object per line. Tool collects the exit status and the lines, and Poses parses them.
 * The tests compare whole paths: the shape of one drive, the effect of changed flags, the exit
 * status for bad input, and a flight from database ids against the same flight from plain numbers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "persistence/DataAccess.h"

namespace kestrin {
namespace {

const std::string kTool = std::string(KESTRIN_BINARY_DIR) + "/app/kestrin-tool";

struct Result {
  int status = -1;
  std::vector<std::string> lines;
};

// Each finished output line becomes one entry without its newline. The arguments pass through a
// shell, so a caller must quote a value that holds a space.
Result Tool(const std::string& args) {
  Result r;
  FILE* pipe = popen((kTool + " " + args + " 2>/dev/null").c_str(), "r");
  if (!pipe) return r;
  std::string line;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe)) {
    // fgets returns at most 4095 characters here, so a long JSON line arrives in pieces that are
    // joined until the newline comes.
    line += buffer;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      r.lines.push_back(line);
      line.clear();
    }
  }
  int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::vector<nlohmann::json> Poses(const Result& r) {
  std::vector<nlohmann::json> out;
  for (const auto& l : r.lines) out.push_back(nlohmann::json::parse(l));
  return out;
}

// A full-power right backhand that the tests vary by appending flags. An appended flag may repeat
// one given here, such as --hand left after --hand right, and the tests count on the later one
// winning.
const std::string kDrive =
    "flight --speed 13 --glide 2 --turn 0 --fade 2 --weight 174 --condition 1 --stability 1 --distance 0.42 "
    "--scale drive --pace power --type backhand --hand right --power-value 1 --power-attr 0";

TEST(FlightToolTest, RightBackhandDriveGoesForwardAndFadesLeft) {
  ASSERT_TRUE(std::filesystem::exists(kTool)) << "build kestrin-tool first";
  Result r = Tool(kDrive + " --steps 300");
  ASSERT_EQ(r.status, 0);
  // The starting pose is printed as step 0, so 300 steps give 301 lines.
  ASSERT_EQ(r.lines.size(), 301u);
  auto poses = Poses(r);
  for (size_t i = 0; i < poses.size(); ++i) {
    ASSERT_EQ(poses[i]["step"].get<int>(), static_cast<int>(i));
    ASSERT_EQ(poses[i]["position"].size(), 3u);
    ASSERT_EQ(poses[i]["rotation"].size(), 4u);
    ASSERT_EQ(poses[i]["velocity"].size(), 3u);
  }
  EXPECT_EQ(poses[0]["position"], nlohmann::json::array({0, 0, 0}));
  EXPECT_EQ(poses[0]["rotation"], nlohmann::json::array({0, 0, 0, 1}));
  EXPECT_FLOAT_EQ(poses[0]["velocity"][2].get<float>(), 55.0f);
  double maxX = 0;
  for (size_t i = 1; i < poses.size(); ++i) {
    EXPECT_GT(poses[i]["position"][2].get<double>(), poses[i - 1]["position"][2].get<double>()) << "forward along +z";
    maxX = std::max(maxX, poses[i]["position"][0].get<double>());
  }
  const double endX = poses.back()["position"][0].get<double>();
  EXPECT_LT(endX, -5.0) << "fades to the left at the end";
  EXPECT_GT(maxX, 0.5) << "turns right first";
  // The late fade bends the path ever further left.
  EXPECT_LT(poses.back()["velocity"][0].get<double>(), poses[250]["velocity"][0].get<double>());
}

TEST(FlightToolTest, HandYawAndPowerChangeThePathAsExpected) {
  auto right = Poses(Tool(kDrive + " --steps 200"));
  auto left = Poses(Tool(kDrive + " --hand left --steps 200"));
  ASSERT_EQ(right.size(), 201u);
  ASSERT_EQ(left.size(), 201u);
  for (size_t i = 0; i < right.size(); ++i) {
    // A left backhand mirrors a right one.
    EXPECT_NEAR(left[i]["position"][0].get<double>(), -right[i]["position"][0].get<double>(), 1e-3);
    EXPECT_NEAR(left[i]["position"][2].get<double>(), right[i]["position"][2].get<double>(), 1e-3);
  }
  auto turned = Poses(Tool(kDrive + " --yaw 90 --steps 1"));
  EXPECT_NEAR(turned[0]["velocity"][0].get<double>(), 55.0, 1e-3) << "yaw 90 throws along +x";
  // With --steps 0 only the starting pose is printed. Its expected speed is 25 * 1.1 + 2 = 29.5,
  // against 55 for the unchanged drive.
  auto attribute = Poses(Tool(kDrive + " --power-attr 4 --power-value 0.5 --steps 0"));
  ASSERT_EQ(attribute.size(), 1u);
  EXPECT_NEAR(attribute[0]["velocity"][2].get<double>(), 25 * 1.1 + 2, 1e-4);
  auto windy = Poses(Tool(kDrive + " --wind 5,0,0 --steps 50"));
  EXPECT_NE(windy.back()["position"], right[50]["position"]);
}

TEST(FlightToolTest, BadArgumentsFailWithAMessage) {
  struct Case {
    std::string args;
    int status;
  };
  // Status 1 goes with a missing or unacceptable value, 2 with an unknown flag or a last flag
  // without its value, and 0 with a valid run or help.
  const Case cases[] = {
      {"flight --speed 13 --glide 2 --turn 0", 1},  // fade missing
      {kDrive + " --scale lob", 1},
      {kDrive + " --steps many", 1},
      {kDrive + " --speed 12.5", 1},
      {kDrive + " --wind 1,2", 1},
      {kDrive + " --wind 1,2,3,", 1},
      // Each part is read like every other number: no exponent, hexadecimal, plus or space.
      {kDrive + " --wind 1e0,0,0", 1},
      {kDrive + " --wind 0,0x1,0", 1},
      {kDrive + " --wind 0,0,+1", 1},
      {kDrive + " --wind '0, 1,0'", 1},
      {kDrive + " --wind 0,0,51", 1},
      {kDrive + " --wind -1.5,0,2 --steps 1", 0},
      {kDrive + " --frobnicate 3", 2},
      {kDrive + " --steps", 2},
      {kDrive + " --mold-id 1", 1},  // plastic missing
      {kDrive + " --mold-id 1 --plastic-id 1 --db /nonexistent/x.db", 1},
      {"flight --help", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool(c.args).status, c.status) << c.args;
  EXPECT_GT(Tool("flight --help").lines.size(), 10u);
}

TEST(FlightToolTest, MoldAndPlasticFromADatabase) {
  // A folder of this run's own: other checkouts run this test on the same machine at once.
  std::string folder = (std::filesystem::temp_directory_path() / "kestrin-flight-tool-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in the string's own buffer, so folder must be
  // modifiable and holds the real path afterwards.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string db = folder + "/pwk.mzt";
  ASSERT_EQ(Tool("db create " + db).status, 0);
  // Points this process's own reads at the file the tool just made, so the expected numbers come
  // from the same database.
  DataAccess::databasePath = db;
  auto molds = DataAccess::GetMolds();
  auto plastics = DataAccess::GetPlasticTypes();
  ASSERT_FALSE(molds.empty());
  ASSERT_FALSE(plastics.empty());
  const MoldData& m = molds.back();
  const PlasticTypeData& p = plastics.back();
  auto fromDb = Tool("flight --mold-id " + std::to_string(m.MoldId) + " --plastic-id " +
                     std::to_string(p.PlasticTypeId) + " --db " + db + " --steps 120");
  char numbers[256];
  // Nine significant digits bring a float back from text unchanged; fewer could shift the flight
  // and break the exact line comparison below.
  std::snprintf(numbers, sizeof numbers,
                "flight --speed %d --glide %d --turn %d --fade %d --stability %.9g --distance %.9g", m.Speed, m.Glide,
                m.Turn, m.Fade, p.StabilityModifier, p.DistanceModifier);
  // Weight, hand, power and the rest are left out of both commands, so the runs differ only in
  // where the mold and plastic numbers come from.
  auto fromFlags = Tool(std::string(numbers) + " --steps 120");
  ASSERT_EQ(fromDb.status, 0);
  ASSERT_EQ(fromDb.lines.size(), 121u);
  EXPECT_EQ(fromDb.lines, fromFlags.lines);
  EXPECT_EQ(Tool("flight --mold-id 99999 --plastic-id 1 --db " + db).status, 1);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kestrin

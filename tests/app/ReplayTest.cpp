// Replays of whole holes: a hole the bot played plays back to the same bits, twenty bot-played
// holes are each proven by kestrin-tool replay verify, and a forged, cut or newer file is refused
// by the game and the tool alike.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppShell.h"

namespace fs = std::filesystem;
using kestrin::testing::Outcome;
using nlohmann::json;

namespace {
// Drives the kestrin and kestrin-tool programs from outside and judges them by exit status, the
// JSON lines they print and their error text. Bot runs record replay files into the fixture's
// folder, and later commands read them back from there. Files meant to be refused are made from a
// good recording with one thing altered, so a refusal can be tied to that change.
const std::string kApp = std::string(KESTRIN_BINARY_DIR) + "/app/";

// Blank lines are skipped because json::parse throws on empty text. It also throws on a line that
// is no JSON, so stray output fails the test.
std::vector<json> Lines(const std::string& text) {
  std::vector<json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(json::parse(line));
  return out;
}

// Narrows both numbers to float first, so digits beyond float precision do not matter, then
// compares the bits. This is stricter than ==, since 0.0 and -0.0 count as different.
bool SameFloat(double a, double b) {
  const float x = static_cast<float>(a), y = static_cast<float>(b);
  return std::memcmp(&x, &y, sizeof x) == 0;
}

class Replays : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // within one process reuse the path, hence the emptying.
    dir = fs::temp_directory_path() / ("kestrin-replays-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  Outcome Run(const std::string& command) { return kestrin::testing::Shell(dir, kApp + command); }
  json ReadJson(const fs::path& p) { return json::parse(kestrin::testing::ReadText(p)); }
  // The temporary stream closes at the end of the statement, so the whole file is written before
  // the next command reads it.
  void WriteJson(const fs::path& p, const json& j) { std::ofstream(p) << j.dump(); }
  fs::path dir;
};
}  // namespace

TEST_F(Replays, ABotPlayedHolePlaysBackToTheSameBits) {
  const Outcome played = Run("kestrin --headless --play-hole 4242 --bot --fixed-dt 0.02 --record hole.kreplay");
  ASSERT_EQ(played.status, 0) << played.err;
  const json file = ReadJson(dir / "hole.kreplay");
  const json botEnd = Lines(played.out).back();
  ASSERT_EQ(file["score"], botEnd["throws"]);

  // Played back at another frame length: the flight steps once a frame whatever its length.
  const Outcome again = Run("kestrin --headless --replay hole.kreplay");
  ASSERT_EQ(again.status, 0) << again.err;
  const std::vector<json> lines = Lines(again.out);
  // One line for each throw and a closing one: a hole of 4 throws prints 5 lines.
  ASSERT_EQ(lines.size(), file["throws"].size() + 1);
  for (size_t i = 0; i < file["throws"].size(); ++i) {
    const json &recorded = file["throws"][i], &line = lines[i];
    // The printed throw number counts from 1, the array index from 0.
    EXPECT_EQ(line["throw"], i + 1);
    EXPECT_EQ(line["throws"], recorded["throws"]);
    EXPECT_EQ(line["result"], recorded["result"]);
    for (size_t k = 0; k < 3; ++k)
      EXPECT_TRUE(SameFloat(line["landing"][k].get<double>(), recorded["landing"][k].get<double>()))
          << "throw " << i + 1 << ": " << line.dump() << " vs " << recorded["landing"].dump();
  }
  EXPECT_EQ(lines.back()["reproduced"], true);
  EXPECT_EQ(lines.back()["throws"], file["score"]);
}

TEST_F(Replays, TwentyBotPlayedHolesAreEachProvenAndAForgedOneIsNot) {
  const Outcome round =
      Run("kestrin --headless --bot --round quick --holes 20 --bot-seed 5 --fixed-dt 0.02 --data-dir game");
  ASSERT_EQ(round.status, 0) << round.err;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir / "game" / "replays")) files.push_back(e.path());
  // Directory order is unspecified. Sorting fixes which files are taken as files[0] and files[1]
  // below.
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 20u);
  int total = 0;
  for (const fs::path& f : files) {
    const Outcome v = Run("kestrin-tool replay verify '" + f.string() + "'");
    ASSERT_EQ(v.status, 0) << f << "\n" << v.err;
    const json proven = json::parse(v.out);
    EXPECT_EQ(proven["throws"], ReadJson(f)["score"]) << f;
    total += proven["throws"].get<int>();
  }
  // The throws proven one file at a time must add up to the score on the round's last line.
  EXPECT_EQ(total, Lines(round.out).back()["score"]);

  // One meter value moved by a hair: that throw lands elsewhere, and the proof says which.
  json forged = ReadJson(files[0]);
  // Finds the first throw made with the meter; the replay must contain one, as the search has no
  // other end.
  size_t which = 0;
  while (forged["throws"][which]["input"] != "meter") ++which;
  // The recorded landing is left alone, so the throw played from the changed power no longer
  // matches it.
  forged["throws"][which]["meter"]["power"] = forged["throws"][which]["meter"]["power"].get<double>() - 0.01;
  WriteJson(dir / "forged.kreplay", forged);
  const Outcome refused = Run("kestrin-tool replay verify forged.kreplay");
  EXPECT_EQ(refused.status, 1);
  // The message counts from 1, so a change at index 0 must be reported as throw 1.
  EXPECT_NE(refused.err.find("throw " + std::to_string(which + 1) + " differs"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out, "");
  const Outcome game = Run("kestrin --headless --replay forged.kreplay");
  EXPECT_EQ(game.status, 1);
  EXPECT_NE(game.err.find("differs"), std::string::npos) << game.err;

  // A claimed score other than the one played is refused.
  const Outcome claim = Run("kestrin-tool replay verify '" + files[1].string() + "' --claim 1");
  // files[1] was verified above and is unchanged, so only the claim can cause this refusal. It
  // relies on that hole having taken more than one throw.
  EXPECT_EQ(claim.status, 1);
  EXPECT_NE(claim.err.find("not the claimed 1"), std::string::npos) << claim.err;
}

TEST_F(Replays, CutNewerAndImpossibleFilesAreRefusedByGameAndToolAlike) {
  ASSERT_EQ(Run("kestrin --headless --play-hole 31337 --bot --fixed-dt 0.02 --record hole.kreplay").status, 0);
  const std::string text = kestrin::testing::ReadText(dir / "hole.kreplay");
  // Half the text leaves the JSON object unclosed.
  std::ofstream(dir / "cut.kreplay") << text.substr(0, text.size() / 2);
  json newer = json::parse(text);
  newer["version"] = 2;
  WriteJson(dir / "newer.kreplay", newer);
  json impossible = json::parse(text);
  impossible["throws"][0]["disc"]["speed"] = 20;
  WriteJson(dir / "impossible.kreplay", impossible);
  const std::pair<const char*, const char*> cases[] = {
      {"cut.kreplay", "cut short"},
      {"newer.kreplay", "version 2; this game plays version 1"},
      {"impossible.kreplay", "the disc's speed 20 is not an input the game can make"},
      {"missing.kreplay", "there is no replay file"},
  };
  // Both programs must give the same reason. The last name is never written, which makes it the
  // case of an absent file.
  for (const auto& [file, says] : cases) {
    const Outcome tool = Run(std::string("kestrin-tool replay verify ") + file);
    EXPECT_EQ(tool.status, 1) << file;
    EXPECT_NE(tool.err.find(says), std::string::npos) << file << ": " << tool.err;
    const Outcome game = Run(std::string("kestrin --headless --replay ") + file);
    EXPECT_EQ(game.status, 1) << file;
    EXPECT_NE(game.err.find(says), std::string::npos) << file << ": " << game.err;
    // These files must be refused before any throw is reported on standard output.
    EXPECT_EQ(game.out, "") << file;
  }
}

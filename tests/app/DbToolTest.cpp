/*
 * Runs the built programs as child processes and judges them from outside, by exit status and by
 * the JSON the tool prints. Capture runs one shell command and hands back both. The fixture starts
 * each test with an empty folder, so no database exists yet. One test inspects the database a
 * headless game leaves behind, the other takes the tool through create, upgrade, dump and refusal.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {
const std::string kBin = std::string(KESTRIN_BINARY_DIR) + "/app/";

struct Result {
  int status = -1;
  std::string out;
};

// Standard error is dropped, so out holds only standard output and can go straight to the JSON
// parser. Status stays -1 when the pipe cannot be opened or the child does not exit normally.
Result Capture(const std::string& command) {
  Result r;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) r.out.append(buffer.data(), n);
  // release() takes the pipe from the unique_ptr first; otherwise its deleter would call pclose a
  // second time on a closed stream.
  int status = pclose(pipe.release());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class DbTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrin-dbtool-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};
}  // namespace

TEST_F(DbTool, FirstStartLeavesAKeyedDatabaseAtTheLatestVersion) {
  ASSERT_EQ(Capture(kBin + "kestrin --headless --frames 5 --fixed-dt 0.02 --data-dir " + dir.string()).status, 0);
  fs::path db = dir / "pwk.mzt";
  ASSERT_TRUE(fs::exists(db));
  Result dump = Capture(kBin + "kestrin-tool db dump " + db.string());
  ASSERT_EQ(dump.status, 0);
  auto json = nlohmann::json::parse(dump.out);
  EXPECT_EQ(json["version"], "2.3.0");
  // These flags catch a dump without the Version table or the USER_ID row, where the checks inside
  // the loop would never run.
  bool sawUserId = false, sawVersionTable = false;
  for (auto& table : json["tables"]) {
    EXPECT_FALSE(table["columns"].empty()) << table["name"];
    if (table["name"] == "Version") sawVersionTable = true;
    if (table["name"] != "Options") continue;
    for (auto& row : table["rows"])
      if (row[0] == "USER_ID") {
        sawUserId = true;
        EXPECT_NE(row[1], "00000000-0000-0000-0000-000000000000");
      }
  }
  EXPECT_TRUE(sawUserId);
  EXPECT_TRUE(sawVersionTable);
  // Enciphered at rest: the plain shell cannot read it.
  Result plain = Capture("sqlite3 " + db.string() + " .tables");
  EXPECT_NE(plain.status, 0);
}

TEST_F(DbTool, CreateUpgradeAndRefuseAForeignFile) {
  fs::path db = dir / "made.mzt";
  ASSERT_EQ(Capture(kBin + "kestrin-tool db create " + db.string()).status, 0);
  ASSERT_EQ(Capture(kBin + "kestrin-tool db upgrade " + db.string()).status, 0);
  auto json = nlohmann::json::parse(Capture(kBin + "kestrin-tool db dump " + db.string()).out);
  EXPECT_EQ(json["version"], "2.3.0");
  fs::path junk = dir / "junk.mzt";
  std::ofstream(junk) << "this is not a database at all, just some text";
  EXPECT_NE(Capture(kBin + "kestrin-tool db dump " + junk.string()).status, 0);
  EXPECT_NE(Capture(kBin + "kestrin-tool db nonsense " + db.string()).status, 0);
}

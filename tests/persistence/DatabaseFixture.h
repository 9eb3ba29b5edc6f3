#pragma once
// A private data folder with its own key and no template unless a test writes one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "persistence/DataAccess.h"
#include "persistence/Database.h"
#include "persistence/DatabaseKey.h"
#include "persistence/KestrinDatabaseManager.h"
#include "persistence/UpgradeChain.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace kestrin::testing {

namespace fs = std::filesystem;

inline constexpr const char* kTestKey = "0x00112233445566778899aabbccddeeff";

class DatabaseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("kestrin-db-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "assets");
    Files::SetDataFolder(dir / "data");
    Files::SetAssetsFolder(dir / "assets");
    // The scenes built on this fixture read the packaged content tables beside the template
    // (every JSON file there but the settings, which each test sets itself).
    const char* packaged = std::getenv("KESTRIN_ASSETS_DIR");
    for (const auto& entry : fs::directory_iterator(packaged ? packaged : KESTRIN_BINARY_DIR "/assets"))
      if (entry.path().extension() == ".json" && entry.path().filename() != "settings.json")
        fs::copy_file(entry.path(), dir / "assets" / entry.path().filename());
    Settings::Override("database_key", kTestKey);
    World::Get().Reset();
    DataAccess::databasePath = KestrinDatabaseManager::DatabasePath();
  }
  void TearDown() override {
    World::Get().Reset();
    fs::remove_all(dir);
  }

  KestrinDatabaseManager& Manager() { return *KestrinDatabaseManager::Instance(); }
  std::string Live() const { return KestrinDatabaseManager::DatabasePath(); }

  // What start-up does: copy step, then the upgrade.
  void Start() {
    Manager().InitializeDatabase();
    Manager().UpdateToLatestVersion();
  }

  // A file as an older game left it: the base list and every step up to `version`, each in
  // the order the chain gives.
  void BuildAt(const std::string& version) {
    Connection c(Live(), Connection::Mode::CreateFile);
    c.ExecuteAll(UpgradeChain::BaseStatements());
    for (const auto& v : UpgradeChain::Versions()) {
      if (UpgradeChain::IndexOf(v) == 0) continue;
      if (UpgradeChain::IndexOf(v) > UpgradeChain::IndexOf(version)) break;
      c.ExecuteAll(UpgradeChain::StepStatements(v));
    }
  }

  // One value from the live file.
  std::string Scalar(const std::string& sql) {
    Connection c(Live());
    Statement s(c.Handle(), sql);
    return s.Step() ? s.Text(0) : std::string("<none>");
  }
  int Count(const std::string& table) { return std::stoi(Scalar("SELECT count(*) FROM [" + table + "];")); }

  static std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<fs::path> DataFiles(const std::string& containing) const {
    std::vector<fs::path> found;
    // Journals travel with their files; they are not counted.
    for (auto& entry : fs::directory_iterator(dir / "data")) {
      std::string name = entry.path().filename().string();
      if (name.find(containing) != std::string::npos && !name.ends_with("-journal")) found.push_back(entry.path());
    }
    return found;
  }
  std::string SessionLog() const {
    std::ifstream in(dir / "data" / "kestrin_session_log.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir;
};

// A database after the game's first start, with the seeded molds at hand by name.
class StartedDatabaseFixture : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Start();
  }
  MoldData Mold(const std::string& name) {
    for (const MoldData& m : DataAccess::GetMolds())
      if (m.MoldName == name) return m;
    ADD_FAILURE() << "no mold " << name;
    return {};
  }
};

}  // namespace kestrin::testing

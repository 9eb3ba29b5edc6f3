/*
 * Checks where the data and assets folders are and how settings are layered from them: the
 * environment wins over the data folder's settings.json, which wins over the one in the assets
 * folder. Folders and loaded settings are shared by the whole process, so each test names a data
 * folder of its own, and Reload follows a change of settings file or folder before values are read
 * again.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/Files.h"
#include "platform/Settings.h"

using namespace kestrin;
namespace fs = std::filesystem;

TEST(Files, DataFolderOverrideAndAssetsFolder) {
  fs::path dir = fs::temp_directory_path() / ("kestrin-files-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Files::SetDataFolder(dir / "nested");
  EXPECT_EQ(Files::DataFolder(), dir / "nested");
  EXPECT_TRUE(fs::is_directory(dir / "nested"));  // created on first use
  EXPECT_TRUE(fs::exists(Files::AssetsFolder() / "settings.json"));
  fs::remove_all(dir);
}

TEST(Settings, LayersAssetsThenDataFolderThenEnvironment) {
  fs::path dir = fs::temp_directory_path() / ("kestrin-settings-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Files::SetDataFolder(dir);
  // This call creates the folder, which the stream below cannot do itself.
  Files::DataFolder();
  std::ofstream(dir / "settings.json") << R"({"test_layer": "data", "test_only_data": 7})";
  Settings::Reload();
  EXPECT_EQ(Settings::Get("test_layer"), "data");
  EXPECT_EQ(Settings::Get("test_only_data"), "7");
  // The key is upper-cased behind a KESTRIN_ prefix, and the variable counts at once, without a
  // Reload.
  setenv("KESTRIN_TEST_LAYER", "env", 1);
  EXPECT_EQ(Settings::Get("test_layer"), "env");
  unsetenv("KESTRIN_TEST_LAYER");
  EXPECT_EQ(Settings::Get("missing", "fallback"), "fallback");
  EXPECT_FALSE(Settings::Has("missing"));
  // A broken file is skipped with a warning, not a crash.
  std::ofstream(dir / "settings.json") << "{ not json";
  Settings::Reload();
  // The fallback, not "data": values read before the file broke are dropped too.
  EXPECT_EQ(Settings::Get("test_layer", "none"), "none");
  Settings::Reload();
  fs::remove_all(dir);
}

TEST(Files, WithNoDataFolderNothingIsMadeOrReadUntilOneIsNamed) {
  fs::path dir = fs::temp_directory_path() / ("kestrin-no-data-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // What the default folder would be: the test program's own temporary one.
  ASSERT_NE(std::getenv("XDG_DATA_HOME"), nullptr);
  fs::path fallback = fs::path(std::getenv("XDG_DATA_HOME")) / "kestrin";
  // Removed first, so that its absence below shows that UseNoDataFolder did not make it.
  fs::remove_all(fallback);
  Files::SetDataFolder(dir);
  // This file stays on disk throughout, so the key vanishes and returns through the choice of
  // folder alone.
  std::ofstream(Files::DataFolder() / "settings.json") << R"({"test_only_data": "read"})";

  Files::UseNoDataFolder();
  EXPECT_FALSE(Files::HasDataFolder());
  EXPECT_TRUE(Files::DataFolder().empty());
  EXPECT_EQ(Files::DataPath(), "");
  EXPECT_FALSE(fs::exists(fallback)) << "the default folder is not made";
  Settings::Reload();
  EXPECT_FALSE(Settings::Has("test_only_data")) << "no data folder's settings are read";

  Files::SetDataFolder(dir);
  EXPECT_TRUE(Files::HasDataFolder());
  EXPECT_EQ(Files::DataFolder(), dir);
  Settings::Reload();
  EXPECT_EQ(Settings::Get("test_only_data"), "read");
  Settings::Reload();
  fs::remove_all(dir);
}

TEST(Settings, FilesThatWouldCrashHangOrMisleadAreRefusedWithWhereAndWhy) {
  fs::path dir = fs::temp_directory_path() / ("kestrin-settings-bad-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Files::SetDataFolder(dir);
  Files::DataFolder();
  const fs::path file = dir / "settings.json";
  struct Case {
    std::string name;
    std::function<void()> make;
    std::string said;
    std::string unsaid;  // never in the message: the text at the fault
  };
  // The first case opens 100000 brackets; the 65th is one past the limit of 64, hence column 65.
  // Nesting like that can exhaust the stack of a recursive parser, and reading /dev/zero never
  // ends, so both must be stopped early.
  const Case cases[] = {
      {"nested 100000 deep", [&] { std::ofstream(file) << std::string(100000, '[') << std::string(100000, ']'); },
       "nests deeper than 64 levels (line 1, column 65)", ""},
      {"nested in an object",
       [&] {
         // The four brackets inside the string must not count as nesting. The outer object and 70
         // more make 71 levels.
         std::string deep = "{\"k\": \"[[[[\", \"x\": ";
         for (int i = 0; i < 70; ++i) deep += "{\"a\": ";
         std::ofstream(file) << deep;
       },
       "nests deeper than 64 levels", ""},
      {"a link to /dev/zero", [&] { fs::remove(file); fs::create_symlink("/dev/zero", file); }, "is not a regular file",
       ""},
      {"two megabytes", [&] {
         fs::remove(file);
         // 2 << 20 is 2,097,152 characters, twice the limit of 1,048,576 bytes.
         std::ofstream(file) << "{\"a\": \"" << std::string(2 << 20, 'x') << "\"}";
       },
       "is larger than 1024 KiB", ""},
      {"a number too large", [&] { std::ofstream(file) << "{\n  \"database_key\": 1e999\n}"; },
       "is not valid JSON (line 2, column", "1e999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    Settings::Reload();
    Settings::Get("anything");
    const std::string problem = Settings::Problem();
    EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
    if (!c.unsaid.empty()) {
      // The message gives the line and column but does not quote the text there, which in a
      // settings file can be a key.
      EXPECT_EQ(problem.find(c.unsaid), std::string::npos) << problem;
    }
    // Removes a link itself, not its target; otherwise the next case's stream would write through
    // it to /dev/zero.
    fs::remove(file);
  }
  // A missing assets folder is said as such, not as a missing key.
  const fs::path assets = Files::AssetsFolder();
  Files::SetAssetsFolder(dir / "no-assets");
  Settings::Reload();
  Settings::Get("anything");
  EXPECT_NE(Settings::Problem().find("no-assets does not exist"), std::string::npos) << Settings::Problem();
  // Later tests in this process need the real assets folder again.
  Files::SetAssetsFolder(assets);
  Settings::Reload();
  fs::remove_all(dir);
}

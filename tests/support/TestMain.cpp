// The main of every test program. It runs the tests in a home of their own: HOME and the XDG
// folders point into a fresh temporary folder, removed at the end, so the player's data folder
// (and anything else under the real home) is neither read nor written, by the tests or by the
// programs they start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class TemporaryHome {
 public:
  TemporaryHome() {
    std::string pattern = (fs::temp_directory_path() / "kestrin-test-home-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("kestrin tests: cannot make a temporary home");
      std::exit(1);
    }
    root = pattern;
    Point("HOME", root / "home");
    Point("XDG_DATA_HOME", root / "data");
    Point("XDG_CONFIG_HOME", root / "config");
    Point("XDG_CACHE_HOME", root / "cache");
  }
  ~TemporaryHome() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

 private:
  static void Point(const char* variable, const fs::path& folder) {
    fs::create_directories(folder);
    setenv(variable, folder.c_str(), 1);
  }
  fs::path root;
};

}  // namespace

int main(int argc, char** argv) {
  TemporaryHome home;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

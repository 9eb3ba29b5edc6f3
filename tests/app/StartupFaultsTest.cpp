// The game started against broken data folders, database files and settings: each start that
// cannot go on says why (naming the path, never a setting's value), exits non-zero and leaves
// every file as it was; a damaged database is kept aside and the player told where.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "AppShell.h"

namespace fs = std::filesystem;
using kestrin::testing::Outcome;
using kestrin::testing::Shell;

namespace {
std::string Read(const fs::path& file) { return kestrin::testing::ReadText(file); }
const std::string kGame = std::string(KESTRIN_BINARY_DIR) + "/app/kestrin";
const std::string kTool = std::string(KESTRIN_BINARY_DIR) + "/app/kestrin-tool";
// The digits are upper-case in one of the rows below; the lower-case form is the same key.
const std::string kKey = "0x0123456789abcdef0123456789abcdef";

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Every entry of a folder (names only), without the session log and the captured stderr.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return names;
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != "kestrin_session_log.txt") names.insert(e.path().filename().string());
  return names;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class StartupFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("kestrin-startup-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::permissions(root, fs::perms::all);  // the unprivileged run must get in
  }
  void TearDown() override { fs::remove_all(root); }

  // A database made by the game itself with `key`, in `data`.
  void MakeDatabase(const fs::path& data, const std::string& key) {
    fs::create_directories(data);
    ASSERT_EQ(
        Shell(root, "KESTRIN_DATABASE_KEY=" + key + " " + kGame + " --headless --frames 3 --data-dir " + data.string())
            .status,
        0);
    ASSERT_TRUE(fs::exists(data / "pwk.mzt"));
  }

  fs::path root;
};

}  // namespace

TEST_F(StartupFaults, EachBrokenStartSaysWhyAndLeavesTheFilesAsTheyWere) {
  struct Case {
    std::string name;
    // Prepares the folder under `dir` and returns the arguments and environment to run with.
    std::function<std::string(const fs::path& dir)> prepare;
    int status;
    std::vector<std::string> said;    // on stderr, each of these
    std::vector<std::string> unsaid;  // nowhere on stderr
    bool databaseKept = false;        // dir/data/pwk.mzt is byte for byte what it was
    // Further checks of the data folder after the run, given what was on stderr.
    std::function<void(const fs::path& data, const std::string& err)> left = nullptr;
  };
  // The one file kept aside, by name; empty when there is none or more than one.
  auto aside = [](const fs::path& data) {
    std::vector<std::string> found;
    for (const std::string& name : Entries(data))
      if (name.starts_with("pwk.mzt.unreadable-") && !name.ends_with("-journal")) found.push_back(name);
    return found.size() == 1 ? found[0] : std::string();
  };
  const std::string junk(8192, 'x');
  std::string damaged;
  const std::string run = "KESTRIN_DATABASE_KEY=" + kKey + " " + kGame + " --headless --frames 5 ";
  const std::string secret = "0xfeedfacefeedfacefeedfacefeedface";
  auto keyInSettings = [&](const std::string& json) {
    return [&, json](const fs::path& dir) {
      MakeDatabase(dir / "data", kKey);
      Write(dir / "data" / "settings.json", json);
      return kGame + " --headless --frames 5 --data-dir " + (dir / "data").string();
    };
  };
  auto keyInEnvironment = [&](const std::string& value) {
    return [&, value](const fs::path& dir) {
      MakeDatabase(dir / "data", kKey);
      return "KESTRIN_DATABASE_KEY='" + value + "' " + kGame + " --headless --frames 5 --data-dir " +
             (dir / "data").string();
    };
  };
  const std::string bad = "must be \"0x\" followed by 32 hexadecimal digits";
  std::vector<Case> cases = {
      {"data folder given is a regular file",
       [&](const fs::path& dir) {
         Write(dir / "data", "a file");
         return run + "--data-dir " + (dir / "data").string();
       },
       2,
       {"is not a folder", "/data"},
       {}},
      {"default data folder is a regular file",
       [&](const fs::path& dir) {
         fs::create_directories(dir / "xdg");
         Write(dir / "xdg" / "kestrin", "a file");
         return "XDG_DATA_HOME=" + (dir / "xdg").string() + " " + run;
       },
       1,
       {"cannot start", "xdg/kestrin is not a folder"},
       {}},
      {"empty data folder name",
       [&](const fs::path&) { return run + "--data-dir ''"; },
       2,
       {"--data-dir needs a folder name"},
       {}},
      {"pwk.mzt is a folder",
       [&](const fs::path& dir) {
         fs::create_directories(dir / "data" / "pwk.mzt");
         return run + "--data-dir " + (dir / "data").string();
       },
       1,
       {"cannot start", "data/pwk.mzt is not a file"},
       {}},
      {"data folder cannot be written",
       [&](const fs::path& dir) {
         fs::create_directories(dir / "data");
         fs::permissions(dir / "data", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         // Permissions do not stop root: run as nobody then.
         std::string as = ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
         return "KESTRIN_DATABASE_KEY=" + kKey + " " + as + kGame + " --headless --frames 5 --data-dir " +
                (dir / "data").string();
       },
       2,
       {"data folder", "/data cannot be written"},
       {}},
      {"disk full while a bad file is replaced",
       [&](const fs::path& dir) {
         fs::create_directories(dir / "data");
         Write(dir / "data" / "pwk.mzt", junk);
         // Files may grow to 8 KiB: the session log fits, a database does not. SIGXFSZ is
         // ignored so the write fails as on a full disk.
         return "trap '' XFSZ; ulimit -f 8; " + run + "--data-dir " + (dir / "data").string();
       },
       1,
       {"cannot start"},
       {},
       false,
       [&](const fs::path& data, const std::string&) {
         ASSERT_NE(aside(data), "");
         EXPECT_EQ(Read(data / aside(data)), junk);
         EXPECT_FALSE(fs::exists(data / "pwk.mzt"));
         EXPECT_EQ(Read(data / "kestrin_session_log.txt").find("fresh database was built"), std::string::npos);
       }},
      {"database with damaged pages",
       [&](const fs::path& dir) {
         MakeDatabase(dir / "data", kKey);
         // Bytes flipped inside a page past the first: the file still opens and lists its tables.
         damaged = Read(dir / "data" / "pwk.mzt");
         if (damaged.size() > 4 * 4096)
           for (size_t i = 3 * 4096 + 500; i < 3 * 4096 + 508; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
         Write(dir / "data" / "pwk.mzt", damaged);
         Write(dir / "data" / "pwk.mzt-journal", "");
         return run + "--data-dir " + (dir / "data").string();
       },
       0,
       {"could not be read and was set aside as "},
       {},
       false,
       [&](const fs::path& data, const std::string& err) {
         ASSERT_GT(damaged.size(), 4u * 4096);
         ASSERT_NE(aside(data), "");
         EXPECT_EQ(Read(data / aside(data)), damaged);
         EXPECT_TRUE(fs::exists(data / (aside(data) + "-journal")));
         EXPECT_NE(err.find((data / aside(data)).string()), std::string::npos);
         EXPECT_EQ(Read(data / "kestrin_session_log.txt").find("malformed"), std::string::npos);
         // The fresh file is whole.
         EXPECT_EQ(Shell(data, "KESTRIN_DATABASE_KEY=" + kKey + " " + kTool + " db dump pwk.mzt").status, 0);
       }},
      {"settings file that does not parse",
       [&](const fs::path& dir) {
         MakeDatabase(dir / "data", kKey);
         Write(dir / "data" / "settings.json", "{\n  \"database_key\": \"" + secret + "\"\n  \"other\": 1\n}\n");
         return "KESTRIN_LOG_ECHO=1 " + kGame + " --headless --frames 5 --data-dir " + (dir / "data").string();
       },
       1,
       {"data/settings.json is not valid JSON (line 3, column 9)"},
       {secret, "feedface", "other"},
       true},
      {"key without 0x",
       keyInSettings(R"({"database_key": "000123456789abcdef0123456789abcdef"})"),
       1,
       {bad, "does not begin with 0x", "data/settings.json"},
       {"0123456789abcdef"},
       true},
      {"key with a letter that is no digit",
       keyInSettings(R"({"database_key": "0x0123456789abcdef0123456789abcdeg"})"),
       1,
       {bad, "character 34 is not a hexadecimal digit"},
       {"0123456789abcde"},
       true},
      {"empty key", keyInSettings(R"({"database_key": ""})"), 1, {bad, "it is empty"}, {}, true},
      {"short key",
       keyInSettings(R"({"database_key": "0x0123456789abcdef"})"),
       1,
       {bad, "16 characters after 0x instead of 32"},
       {"0123456789abcdef"},
       true},
      {"long key",
       keyInSettings(R"({"database_key": "0x0123456789abcdef0123456789abcdef00"})"),
       1,
       {bad, "34 characters after 0x"},
       {"0123456789abcdef"},
       true},
      {"key as a number",
       keyInSettings(R"({"database_key": 1234567890123})"),
       1,
       {bad, "does not begin with 0x"},
       {"1234567890123"},
       true},
      {"key as null", keyInSettings(R"({"database_key": null})"), 1, {bad}, {"null"}, true},
      {"key from the environment, short",
       keyInEnvironment("0xabcdef"),
       1,
       {bad, "KESTRIN_DATABASE_KEY", "6 characters after 0x"},
       {"abcdef"},
       true},
      {"key from the environment, no hex",
       keyInEnvironment("0xzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"),
       1,
       {bad, "character 3 is not"},
       {"zzzz"},
       true},
      // The game runs on into the play menu, which stores its first choices; the file is the
      // same one, opened with the same key, and nothing was set aside.
      {"upper-case key opens the same database",
       keyInEnvironment("0X" + Upper(kKey.substr(2))),
       0,
       {},
       {},
       false,
       [&](const fs::path& data, const std::string&) {
         EXPECT_EQ(aside(data), "");
         EXPECT_EQ(Shell(data, "KESTRIN_DATABASE_KEY=" + kKey + " " + kTool + " db dump pwk.mzt").status, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path dir = root / "case";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::all);
    std::string command = c.prepare(dir);
    if (HasFatalFailure()) return;
    const std::string before = Read(dir / "data" / "pwk.mzt");
    const std::set<std::string> entriesBefore = Entries(dir / "data");
    Outcome o = Shell(dir, command);
    EXPECT_EQ(o.status, c.status) << o.err;
    for (const std::string& s : c.said)
      EXPECT_NE(o.err.find(s), std::string::npos) << "missing: " << s << "\n" << o.err;
    for (const std::string& s : c.unsaid) EXPECT_EQ(o.err.find(s), std::string::npos) << "said: " << s << "\n" << o.err;
    if (c.status != 0) {
      EXPECT_NE(o.err, "");
    }
    if (c.databaseKept) {
      EXPECT_EQ(Read(dir / "data" / "pwk.mzt"), before);
      EXPECT_EQ(Entries(dir / "data"), entriesBefore);
    }
    if (c.left) c.left(dir / "data", o.err);
    // Nothing half made is left: no copy, no build, no incoming file.
    for (const std::string& name : Entries(dir / "data"))
      for (const char* partial : {".copying", ".building", ".incoming"})
        EXPECT_EQ(name.find(partial), std::string::npos) << name;
    std::error_code ec;
    fs::permissions(dir / "data", fs::perms::all, fs::perm_options::add, ec);
  }
}

TEST_F(StartupFaults, ScreenshotsThatCannotBeTakenAreRefusedWithAReason) {
  struct Case {
    std::string args;
    std::string said;
  };
  const Case cases[] = {
      {"--headless --frames 2 --screenshot shot.png", "--screenshot needs the window"},
      {"--frames 2 --screenshot " + (root / "missing" / "shot.png").string(), "missing does not exist"},
      {"--frames 2 --screenshot " + root.string(), "is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome o = Shell(root, kGame + " " + c.args + " --data-dir " + (root / "data").string());
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
  }
  EXPECT_FALSE(fs::exists(root / "shot.png"));
}

TEST_F(StartupFaults, AScreenshotOntoADeviceFailsWithStatusOneAndTheReason) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run through scripts/test (xvfb-run)";
  Outcome o = Shell(root, kGame + " --frames 3 --screenshot /dev/full --data-dir " + (root / "data").string());
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("/dev/full is not a regular file"), std::string::npos) << o.err;
  // In a script, the rest of the line is the file, and a file that cannot be written is no
  // missing window.
  fs::create_directories(root / "with space");
  Write(root / "walk.txt", "frames 3\nscreenshot " + (root / "with space" / "a b.png").string() +
                               "\nscreenshot /proc/x.png\nquit\n");
  o = Shell(root, kGame + " --frames 200 --script walk.txt --data-dir " + (root / "data").string());
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_TRUE(fs::exists(root / "with space" / "a b.png"));
  EXPECT_FALSE(fs::exists(root / "with"));
  EXPECT_NE(o.err.find("walk.txt:3: screenshot: cannot write /proc/x.png"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("needs a window"), std::string::npos) << o.err;
}

TEST_F(StartupFaults, TheWindowShowsWhyTheGameCannotStart) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run through scripts/test (xvfb-run)";
  fs::create_directories(root / "xdg");
  Write(root / "xdg" / "kestrin", "a file where the data folder belongs");
  Outcome o = Shell(root, "XDG_DATA_HOME=" + (root / "xdg").string() + " " + kGame +
                              " --frames 20 --fixed-dt 0.02 --screenshot " + (root / "shot.png").string());
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find("xdg/kestrin is not a folder"), std::string::npos) << o.err;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load((root / "shot.png").c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  // White text across the middle of a dark screen; nothing white at the top.
  auto white = [&](int y0, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
        count += p[0] > 200 && p[1] > 200 && p[2] > 200;
      }
    return count;
  };
  EXPECT_GT(white(h * 2 / 5, h * 3 / 5), 500);
  EXPECT_EQ(white(0, h / 5), 0);
  stbi_image_free(px);
}

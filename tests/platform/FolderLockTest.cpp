// The one-game-per-folder lock: a second taker is turned away, a released lock leaves no file
// behind, and a holder killed with its file still there blocks nobody.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/FolderLock.h"

namespace fs = std::filesystem;

namespace kestrin {
namespace {

// Takes and releases locks in a fresh temporary folder and checks the lock file between the steps.
// SetUp makes the folder and TearDown deletes it with whatever is left inside, so the tests share
// no files. The parent's locks are locals of each test body, so they are destroyed before TearDown
// runs.
class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestrin-folder-lock-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so folder can only be set from pattern
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
  std::string error;
};

TEST_F(FolderLockTest, OneHolderAtATimeAndNoFileLeftWhenReleased) {
  FolderLock first, second;
  ASSERT_EQ(first.Take(folder, "game.lock", error), FolderLock::Result::Taken) << error;
  EXPECT_TRUE(fs::exists(folder / "game.lock"));
  EXPECT_EQ(second.Take(folder, "game.lock", error), FolderLock::Result::Held);
  first.Release();
  EXPECT_FALSE(fs::exists(folder / "game.lock")) << "a released lock leaves its file behind";
  ASSERT_EQ(second.Take(folder, "game.lock", error), FolderLock::Result::Taken) << error;
  FolderLock third;
  EXPECT_EQ(third.Take(folder, "game.lock", error), FolderLock::Result::Held);
}

TEST_F(FolderLockTest, AKilledHoldersFileBlocksNothingAndALinkIsNeverFollowed) {
  pid_t child = ::fork();
  if (child == 0) {
    static FolderLock held;
    std::string ignored;
    // Ends without releasing, as a killed game does.
    ::_exit(held.Take(folder, "game.lock", ignored) == FolderLock::Result::Taken ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Exit code 0 means the child did take the lock; without that the rest would prove nothing.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(folder / "game.lock"));
  FolderLock next;
  EXPECT_EQ(next.Take(folder, "game.lock", error), FolderLock::Result::Taken) << error;
  // The release also frees the name: create_symlink below throws if game.lock still exists.
  next.Release();

  // The link's target does not exist, so a Take that followed the link and created a file would
  // show up as "elsewhere".
  fs::create_symlink(folder / "elsewhere", folder / "game.lock");
  FolderLock linked;
  EXPECT_EQ(linked.Take(folder, "game.lock", error), FolderLock::Result::Failed);
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(folder / "elsewhere"));
  linked.Release();
  EXPECT_TRUE(fs::is_symlink(folder / "game.lock")) << "a lock never taken removes nothing";
}

}  // namespace
}  // namespace kestrin

/*
 * Works out two folders and remembers each: the data folder, which is created when asked for, and
 * the assets folder, which is only looked up. An empty remembered path means not decided yet, so
 * the first call settles it and later calls reuse it until a setter changes it. Having no data
 * folder needs its own flag, since an empty path already has that meaning.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace kestrin {

namespace fs = std::filesystem;

namespace {
// Made on first use: the folders are asked for while other files' globals are built (the
// game's usage text lists the biomes read from the assets), before a plain global path here
// need exist.
fs::path& DataFolderPath() {
  static fs::path folder;
  return folder;
}
fs::path& AssetsFolderPath() {
  static fs::path folder;
  return folder;
}
bool noDataFolder = false;

fs::path ExecutableFolder() {
  std::error_code ec;
  // On Linux this link names the running program; where it cannot be read, the working directory
  // stands in.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}
}  // namespace

fs::path Files::DefaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && *xdg) return fs::path(xdg) / "kestrin";
  if (home && *home) return fs::path(home) / ".local" / "share" / "kestrin";
  return fs::current_path() / "kestrin-data";
}

fs::path Files::DataFolder() {
  if (noDataFolder) return {};
  if (DataFolderPath().empty()) DataFolderPath() = DefaultDataFolder();
  std::error_code ec;
  fs::create_directories(DataFolderPath(), ec);
  return DataFolderPath();
}

void Files::SetDataFolder(const fs::path& folder) {
  if (folder.empty()) throw std::invalid_argument("the data folder needs a name");
  // Made absolute now, so a later change of working directory does not move the folder.
  DataFolderPath() = fs::absolute(folder);
  noDataFolder = false;
}

std::string Files::DataFolderProblem() {
  if (noDataFolder) return "there is no data folder";
  const fs::path folder = DataFolder();
  const std::string name = folder.string();
  std::error_code ec;
  if (!fs::exists(folder, ec)) {
    // DataFolder drops its error, so creation is tried again to learn the reason.
    fs::create_directories(folder, ec);
    return "the data folder " + name + " cannot be created: " + (ec ? ec.message() : "it does not exist");
  }
  if (!fs::is_directory(folder, ec)) return "the data folder " + name + " is not a folder";
  // Permissions alone do not tell (a read-only file system, root): try a file.
  const fs::path probe = folder / (".kestrin-write-test-" + std::to_string(::getpid()));
  // O_EXCL makes the open fail if the name already exists, so no existing file is opened and then
  // removed below.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return "the data folder " + name + " cannot be written: " + std::strerror(errno);
  ::close(fd);
  fs::remove(probe, ec);
  return {};
}

void Files::UseNoDataFolder() {
  DataFolderPath().clear();
  noDataFolder = true;
}

bool Files::HasDataFolder() { return !noDataFolder; }

fs::path Files::AssetsFolder() {
  if (!AssetsFolderPath().empty()) return AssetsFolderPath();
  if (const char* env = std::getenv("KESTRIN_ASSETS_DIR"); env && *env) return AssetsFolderPath() = env;
  fs::path exe = ExecutableFolder();
  // For /opt/k/bin/game these are /opt/k/assets, /opt/k/bin/assets and /opt/k/share/kestrin; the
  // first that holds settings.json wins.
  for (const fs::path& candidate :
       {exe.parent_path() / "assets", exe / "assets", exe.parent_path() / "share" / "kestrin"}) {
    if (fs::exists(candidate / "settings.json")) return AssetsFolderPath() = candidate;
  }
  return AssetsFolderPath() = exe.parent_path() / "share" / "kestrin";
}

void Files::SetAssetsFolder(const fs::path& folder) { AssetsFolderPath() = folder; }

}  // namespace kestrin

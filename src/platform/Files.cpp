#include "platform/Files.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace kestrin {

namespace fs = std::filesystem;

namespace {
fs::path dataFolder;
bool noDataFolder = false;
fs::path assetsFolder;

fs::path ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}
}  // namespace

fs::path Files::DataFolder() {
  if (noDataFolder) return {};
  if (dataFolder.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg)
      dataFolder = fs::path(xdg) / "kestrin";
    else if (home && *home)
      dataFolder = fs::path(home) / ".local" / "share" / "kestrin";
    else
      dataFolder = fs::current_path() / "kestrin-data";
  }
  std::error_code ec;
  fs::create_directories(dataFolder, ec);
  return dataFolder;
}

void Files::SetDataFolder(const fs::path& folder) {
  dataFolder = fs::absolute(folder);
  noDataFolder = false;
}

void Files::UseNoDataFolder() {
  dataFolder.clear();
  noDataFolder = true;
}

bool Files::HasDataFolder() { return !noDataFolder; }

fs::path Files::AssetsFolder() {
  if (!assetsFolder.empty()) return assetsFolder;
  if (const char* env = std::getenv("KESTRIN_ASSETS_DIR"); env && *env) return assetsFolder = env;
  fs::path exe = ExecutableFolder();
  for (const fs::path& candidate :
       {exe.parent_path() / "assets", exe / "assets", exe.parent_path() / "share" / "kestrin"}) {
    if (fs::exists(candidate / "settings.json")) return assetsFolder = candidate;
  }
  return assetsFolder = exe.parent_path() / "share" / "kestrin";
}

void Files::SetAssetsFolder(const fs::path& folder) { assetsFolder = folder; }

}  // namespace kestrin

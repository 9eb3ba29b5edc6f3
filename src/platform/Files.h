#pragma once
// The writable data folder and the packaged read-only assets folder.
#include <filesystem>
#include <string>

namespace kestrin {

class Files {
 public:
  // $XDG_DATA_HOME/kestrin (or ~/.local/share/kestrin) unless overridden (--data-dir).
  // Created on first use. Empty, with nothing created, while there is no data folder.
  static std::filesystem::path DataFolder();
  static void SetDataFolder(const std::filesystem::path& folder);
  // For programs other than the game: no data folder until SetDataFolder names one, so none
  // of the player's files is read or written.
  static void UseNoDataFolder();
  static bool HasDataFolder();
  // $KESTRIN_ASSETS_DIR, the build tree's assets/ beside the executable's folder, or the
  // installed share/kestrin.
  static std::filesystem::path AssetsFolder();
  static void SetAssetsFolder(const std::filesystem::path& folder);
  // The data folder as text, the form the game joins file names to ("/pwk.mzt").
  static std::string DataPath() { return DataFolder().string(); }
};

}  // namespace kestrin

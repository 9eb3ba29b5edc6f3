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
  // Where DataFolder() is without --data-dir, worked out without creating anything.
  static std::filesystem::path DefaultDataFolder();
  // An empty folder name is refused (std::invalid_argument).
  static void SetDataFolder(const std::filesystem::path& folder);
  // Empty when the data folder exists (or could be created) and a file can be written in it;
  // otherwise why not, naming the folder.
  static std::string DataFolderProblem();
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

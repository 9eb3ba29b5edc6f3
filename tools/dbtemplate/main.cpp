// Builds the packaged database template at build time, keyed with the key setting of the
// settings file given, so no binary file is kept in the repository.
//   kestrin-dbtemplate OUTPUT SETTINGS_JSON
#include <cstdio>
#include <filesystem>

#include "persistence/KestrinDatabaseManager.h"
#include "platform/Files.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 3) {
    std::fprintf(stderr, "Usage: kestrin-dbtemplate OUTPUT SETTINGS_JSON\n");
    return 2;
  }
  try {
    fs::path output = fs::absolute(argv[1]);
    fs::create_directories(output.parent_path());
    // Settings come from the given file's folder only, never from a user's data folder.
    kestrin::Files::SetAssetsFolder(fs::absolute(argv[2]).parent_path());
    kestrin::Files::SetDataFolder(output.parent_path());
    kestrin::KestrinDatabaseManager::BuildDatabase(output.string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrin-dbtemplate: %s\n", e.what());
    return 1;
  }
  return 0;
}

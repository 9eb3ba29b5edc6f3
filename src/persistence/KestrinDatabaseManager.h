#pragma once
// Owns the database file: puts it in place on first start, rebuilds it, brings it along the
// upgrade chain, and reads or replaces it whole for cloud saved games. Each step of the chain
// and each rebuild runs in one transaction, so a file is always at exactly one version.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Singleton.h"

namespace kestrin {

class KestrinDatabaseManager : public Singleton<KestrinDatabaseManager> {
 public:
  bool Initialized = false;
  bool DoingFileOperation = false;
  std::vector<uint8_t> DatabaseBytes;
  // The live file could not be read with the key, or failed its integrity check, and was kept
  // aside under BadFilePath; a fresh database took its place. Start-up tells the player.
  bool RecoveredFromBadFile = false;
  std::string BadFilePath;
  // What was wrong with it, as the player is told: "could not be read", "has a version ...".
  std::string BadFileReason;
  // Where the last reset kept the file it replaced; empty when it kept none.
  std::string LastBackupPath;

  // The file's name: the live file in the data folder, its template in the assets folder.
  static constexpr const char* FileName = "pwk.mzt";
  // The live file: the data folder followed by "/pwk.mzt". The only place its path is made;
  // DataAccess's databasePath is set from it. Throws when there is no data folder.
  static std::string DatabasePath();
  static std::string TemplatePath();
  // The file this manager works on; empty for the live file, a path when a tool works on another.
  std::string FilePath;
  // Builds a complete database at the latest version at `path` (through a temporary name, so
  // an existing file there is replaced only by a finished one).
  static void BuildDatabase(const std::string& path);
  // The indexes the play's look-ups need; created when missing.
  static void EnsureIndexes(const std::string& path);

  // What a file at `path` is. Empty or table-less files are copies that died half-way;
  // Legacy files open with the key text as a passphrase; Damaged ones open with the key but
  // fail SQLite's quick check. Fails when something other than a file is in the way.
  enum class FileState { Missing, Empty, Usable, Legacy, Unreadable, Damaged };
  static FileState Inspect(const std::string& path);
  // Re-keys a Legacy file to the raw key every connection uses.
  static void RekeyLegacyFile(const std::string& path);

  // Puts a usable live file in place: keeps it when it opens with the key, has tables and
  // passes the quick check, otherwise copies the template (through a temporary name) and builds a fresh database.
  void InitializeDatabase();
  // Keeps the live file aside, rebuilds every table with its seed rows and brings the file to
  // the latest version.
  void ResetKestrinDatabase();
  // Applies every step after the stored version; an unknown version resets.
  void UpdateToLatestVersion();
  // Applies the step named `version` when it is the one after the stored version; any other
  // name changes nothing and is logged. True when the step ran.
  bool UpdateDatabase(const std::string& version);

  // Reads the live file into DatabaseBytes (cleared first); false when it cannot be read or
  // holds nothing.
  bool GetDatabaseFile();
  // Replaces the live file with a saved image, written beside it and checked first: it opens
  // with the key, passes the full integrity check, carries a version of the chain and has
  // exactly the tables, columns and indexes of that version, and no trigger, view or virtual
  // table (read through a hardened connection, so its schema runs nothing). The old file is
  // kept as a copy, then the checked one is renamed over it. False, with the live file
  // untouched, when the image is refused or anything fails; the reason is in LastLoadFailure.
  bool LoadDatabaseFile(const std::vector<uint8_t>& bytes);
  std::string LastLoadFailure;
  // Throws with the reason when the file at `path` is not a saved game this game can use.
  static void CheckSavedImage(const std::string& path);

 private:
  void Rebuild();
  void RecoverBadFile(const std::string& why);
  std::string KeepAside(const std::string& suffix, bool move);
  std::string File() const { return FilePath.empty() ? DatabasePath() : FilePath; }
};

}  // namespace kestrin

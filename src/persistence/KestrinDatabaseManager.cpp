#include "persistence/KestrinDatabaseManager.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/LogManager.h"
#include "persistence/DataAccess.h"
#include "persistence/Database.h"
#include "persistence/DatabaseKey.h"
#include "persistence/UpgradeChain.h"
#include "platform/Files.h"

namespace kestrin {

namespace fs = std::filesystem;

namespace {

std::string StoredVersion(Connection& connection) {
  if (!connection.HasTable("Version")) return {};
  Statement query(connection.Handle(), "SELECT Version FROM Version ");
  std::string version;
  while (query.Step()) version = query.Text(0);
  return version;
}

std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("Cannot open " + path + " for reading.");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Error("Cannot read " + path + ".");
  return bytes;
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw Error("Cannot open " + path + " for writing.");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw Error("Cannot write " + path + ".");
}

// The file and its journal, log and log index. The live file's callers close the game's
// connection first.
void RemoveFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  for (const std::string& suffix : DatabaseCompanions()) fs::remove(path + suffix, ec);
}

// Whatever the write-ahead log of a kill left is copied into the file, so the file's bytes
// alone are the database (and the log goes once the last connection closes). A file that
// cannot be opened is left as it is: it is copied or moved with its companions.
bool Settle(const std::string& path) {
  DataAccess::CloseConnection();
  try {
    Connection connection(path);
    return connection.Checkpoint();
  } catch (const std::exception&) {
    return false;
  }
}

template <typename Body>
auto Logged(const char* operation, Body body) {
  try {
    return body();
  } catch (const std::exception& e) {
    Log::Error(std::string("KestrinDatabaseManager.") + operation + ": " + e.what());
    throw;
  }
}

}  // namespace

namespace {

struct SchemaEntry {
  std::string type, name, sql;
  std::vector<std::string> columns;  // "name type" of a table, in order
  friend bool operator==(const SchemaEntry&, const SchemaEntry&) = default;
};

// Every table and index with its text and columns, by name. Views, triggers and virtual tables
// are refused on sight: the game makes none.
std::map<std::string, SchemaEntry> ReadSchema(Connection& connection) {
  std::map<std::string, SchemaEntry> schema;
  {
    Statement rows(connection.Handle(), "SELECT type, name, sql FROM sqlite_master;");
    while (rows.Step()) {
      SchemaEntry e{rows.Text(0), rows.Text(1), rows.Text(2), {}};
      if (e.type != "table" && e.type != "index") throw Error("the saved game holds a " + e.type + " ('" + e.name + "')");
      std::string head = e.sql.substr(0, 24);
      for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (head.rfind("CREATE VIRTUAL", 0) == 0) throw Error("the saved game holds a virtual table ('" + e.name + "')");
      schema[e.name] = e;
    }
  }
  for (auto& [name, e] : schema) {
    if (e.type != "table") continue;
    // The name is one of the file's own table names, quoted as an identifier.
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\"";
    Statement columns(connection.Handle(), "PRAGMA table_info(" + quoted + ");");
    while (columns.Step()) e.columns.push_back(columns.Text(1) + " " + columns.Text(2));
  }
  return schema;
}

// The schema the upgrade chain gives at `version`, built in memory.
// The indexes of the play's look-ups (EnsureIndexes): not part of the chain, so a saved game
// may come with them or without.
const std::vector<std::string>& PlayIndexStatements() {
  static const std::vector<std::string> statements = {
      "CREATE INDEX IF NOT EXISTS [HoleResultsById] ON [HoleResults] ([HoleResultId]);",
      "CREATE INDEX IF NOT EXISTS [HoleResultsByRound] ON [HoleResults] ([RoundId]);",
      "CREATE INDEX IF NOT EXISTS [RoundsById] ON [Rounds] ([RoundId]);",
      "CREATE INDEX IF NOT EXISTS [RoundsByStatus] ON [Rounds] ([RoundStatus]);",
  };
  return statements;
}

std::map<std::string, SchemaEntry> PlayIndexes() {
  Connection reference("", Connection::Mode::Memory);
  reference.ExecuteAll(UpgradeChain::BaseStatements());
  std::map<std::string, SchemaEntry> before = ReadSchema(reference);
  reference.ExecuteAll(PlayIndexStatements());
  std::map<std::string, SchemaEntry> indexes;
  for (const auto& [name, e] : ReadSchema(reference))
    if (!before.count(name)) indexes[name] = e;
  return indexes;
}

std::map<std::string, SchemaEntry> ChainSchema(const std::string& version) {
  Connection reference("", Connection::Mode::Memory);
  reference.ExecuteAll(UpgradeChain::BaseStatements());
  for (const std::string& step : UpgradeChain::Versions()) {
    if (UpgradeChain::IndexOf(step) > UpgradeChain::IndexOf(version)) break;
    reference.ExecuteAll(UpgradeChain::StepStatements(step));
  }
  return ReadSchema(reference);
}

}  // namespace

void KestrinDatabaseManager::CheckSavedImage(const std::string& path) {
  Connection check(path);
  check.Harden();
  if (!check.IntegrityCheck()) throw Error("the saved game failed its integrity check");
  // SQLite reads only whole pages: a cut-off last page would pass unseen.
  int64_t pageSize = 0, pageCount = 0;
  {
    Statement size(check.Handle(), "PRAGMA page_size;");
    if (size.Step()) pageSize = size.Int64(0);
    Statement count(check.Handle(), "PRAGMA page_count;");
    if (count.Step()) pageCount = count.Int64(0);
  }
  std::error_code ec;
  auto bytes = static_cast<int64_t>(fs::file_size(path, ec));
  if (ec || pageSize <= 0 || bytes != pageSize * pageCount) throw Error("the saved game is cut short");
  std::map<std::string, SchemaEntry> schema = ReadSchema(check);
  if (!schema.count("Version")) throw Error("the saved game has no Version table");
  std::string version = StoredVersion(check);
  if (UpgradeChain::IndexOf(version) < 0) throw Error("the saved game has no known version ('" + version + "')");
  std::map<std::string, SchemaEntry> expected = ChainSchema(version);
  for (const auto& [name, e] : expected) {
    auto it = schema.find(name);
    if (it == schema.end()) throw Error("the saved game lacks the " + e.type + " '" + name + "'");
    if (it->second.columns != e.columns || it->second.type != e.type)
      throw Error("the saved game's " + e.type + " '" + name + "' is not the one of version " + version);
    if (e.type == "index" && it->second.sql != e.sql)
      throw Error("the saved game's index '" + name + "' is not the one of version " + version);
  }
  const std::map<std::string, SchemaEntry> play = PlayIndexes();
  for (const auto& [name, e] : schema) {
    if (expected.count(name)) continue;
    if (auto it = play.find(name); it != play.end() && it->second.sql == e.sql) continue;
    throw Error("the saved game holds an unknown " + e.type + " ('" + name + "')");
  }
}

KestrinDatabaseManager::FileState KestrinDatabaseManager::Inspect(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return FileState::Missing;
  // A folder or a device cannot be kept aside like a bad file, nor replaced.
  if (!fs::is_regular_file(path, ec)) throw Error(path + " is not a file; move it out of the way.");
  if (fs::file_size(path, ec) == 0 && !ec) return FileState::Empty;
  for (bool passphrase : {false, true}) {
    try {
      Connection connection(path, Connection::Mode::ExistingFile, passphrase);
      if (connection.TableCount() == 0) return passphrase ? FileState::Unreadable : FileState::Empty;
      if (!connection.QuickCheck()) return FileState::Damaged;
      return passphrase ? FileState::Legacy : FileState::Usable;
    } catch (const DatabaseError& e) {
      if (!e.NotADatabase()) throw;
    }
  }
  return FileState::Unreadable;
}

void KestrinDatabaseManager::RekeyLegacyFile(const std::string& path) {
  Connection legacy(path, Connection::Mode::ExistingFile, true);
  legacy.RekeyToRawKey();
}

std::string KestrinDatabaseManager::DatabasePath() {
  if (!Files::HasDataFolder()) throw Error("there is no data folder to hold the database (give one with --data-dir)");
  return Files::DataPath() + "/" + FileName;
}

std::string KestrinDatabaseManager::TemplatePath() { return (Files::AssetsFolder() / FileName).string(); }

std::string KestrinDatabaseManager::KeepAside(const std::string& suffix, bool move) {
  std::string live = File();
  std::string target = live + "." + suffix + "-" + Stamp();
  for (int n = 2; fs::exists(target); ++n) target = live + "." + suffix + "-" + Stamp() + "-" + std::to_string(n);
  DataAccess::CloseConnection();
  // A journal or a write-ahead log belongs to its file: left behind, it would be played into
  // the next one; the log's index is rebuilt from the log wherever it goes.
  std::error_code ec;
  if (move) {
    fs::rename(live, target);
    for (const std::string& suffix : DatabaseCompanions())
      if (fs::exists(live + suffix, ec)) fs::rename(live + suffix, target + suffix, ec);
  } else {
    Settle(live);
    fs::copy_file(live, target);
    for (const std::string& suffix : DatabaseCompanions())
      if (suffix != "-shm" && fs::exists(live + suffix, ec)) fs::copy_file(live + suffix, target + suffix);
  }
  return target;
}

void KestrinDatabaseManager::RecoverBadFile(const std::string& why) {
  BadFilePath = KeepAside("unreadable", true);
  RecoveredFromBadFile = true;
  BadFileReason = "could not be read";
  std::string message = "KestrinDatabaseManager: The database " + why + "; it was kept as " + BadFilePath + ".";
  Log::Warning(message);
  LogManager::Write(message);
}

void KestrinDatabaseManager::InitializeDatabase() {
  Initialized = false;
  Logged("InitializeDatabase", [&] {
    // A bad key or settings file stops here, before any file is moved, removed or made.
    DatabaseKey::RawKey();
    std::string live = File();
    bool recovered = false;
    switch (Inspect(live)) {
      case FileState::Usable:
        Initialized = true;
        return;
      case FileState::Legacy:
        RekeyLegacyFile(live);
        LogManager::Write("KestrinDatabaseManager: The database was re-keyed.");
        Initialized = true;
        return;
      case FileState::Unreadable:
        RecoverBadFile("could not be read with the key");
        recovered = true;
        break;
      case FileState::Damaged:
        RecoverBadFile("failed its integrity check (damaged pages)");
        recovered = true;
        break;
      case FileState::Empty:
        DataAccess::CloseConnection();
        RemoveFile(live);
        break;
      case FileState::Missing:
        break;
    }

    std::vector<uint8_t> bytes;
    try {
      bytes = ReadAll(TemplatePath());
    } catch (const std::exception& e) {
      Log::Warning("KestrinDatabaseManager: no database template (" + std::string(e.what()) +
                   "); building the database from its statements.");
    }
    // Whatever this start put in place goes again when the build fails (a full disk): the
    // next start begins from nothing rather than from half a copy.
    const std::string temporary = live + ".copying";
    try {
      if (!bytes.empty()) {
        WriteAll(temporary, bytes);
        fs::rename(temporary, live);
      }
      Rebuild();
    } catch (...) {
      RemoveFile(temporary);
      DataAccess::CloseConnection();
      RemoveFile(live);
      throw;
    }
    if (recovered) LogManager::Write("KestrinDatabaseManager: The bad file stays aside; a fresh database was built.");
    Initialized = true;
  });
}

// The look-ups a finished hole makes (the next result id, the round's row) and the ones a
// resumed round makes, by index: their cost stays flat however many rounds are stored. Not a
// step of the chain: the schema and the version stay what they are, and a file from before
// simply gains them at its next start.
void KestrinDatabaseManager::EnsureIndexes(const std::string& path) {
  Connection connection(path);
  InTransaction(connection, [&] { connection.ExecuteAll(PlayIndexStatements()); });
}

void KestrinDatabaseManager::BuildDatabase(const std::string& path) {
  if (path.empty()) throw Error("A database needs a file name.");
  std::error_code ec;
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) throw Error(path + " is not a file.");
  // Built beside the target and renamed over it: the file in place is never half rebuilt,
  // and whatever it held (foreign tables, another key) cannot get in the way.
  std::string building = path + ".building";
  RemoveFile(building);
  DataAccess::CloseConnection();
  try {
    {
      Connection connection(building, Connection::Mode::CreateFile);
      InTransaction(connection, [&] {
        connection.ExecuteAll(UpgradeChain::BaseStatements());
        const auto& versions = UpgradeChain::Versions();
        for (size_t i = 1; i < versions.size(); ++i) connection.ExecuteAll(UpgradeChain::StepStatements(versions[i]));
      });
    }
    fs::rename(building, path);
  } catch (...) {
    RemoveFile(building);
    throw;
  }
  // The old file's journal or log must not be played into the new file, and the builder's
  // own (empty) ones have no file left to belong to.
  for (const std::string& suffix : DatabaseCompanions()) {
    fs::remove(path + suffix, ec);
    fs::remove(building + suffix, ec);
  }
}

void KestrinDatabaseManager::Rebuild() {
  BuildDatabase(File());
  EnsureIndexes(File());
  LogManager::Write("KestrinDatabaseManager: Database built at version " + UpgradeChain::LatestVersion() + ".");
}

void KestrinDatabaseManager::ResetKestrinDatabase() {
  Logged("ResetKestrinDatabase", [&] {
    LastBackupPath.clear();
    std::error_code ec;
    if (fs::exists(File(), ec) && fs::file_size(File(), ec) > 0) {
      LastBackupPath = KeepAside("backup", false);
      LogManager::Write("KestrinDatabaseManager: Resetting the database; the old file was kept as " + LastBackupPath +
                        ".");
    }
    Rebuild();
  });
}

void KestrinDatabaseManager::UpdateToLatestVersion() {
  Logged("UpdateToLatestVersion", [&] {
    std::string version;
    try {
      Connection connection(File());
      version = StoredVersion(connection);
    } catch (const DatabaseError& e) {
      if (!e.NotADatabase()) throw;
      RecoverBadFile("could not be read with the key");
      Rebuild();
      LogManager::Write("KestrinDatabaseManager: The bad file stays aside; a fresh database was built.");
      return;
    }
    int index = UpgradeChain::IndexOf(version);
    if (index < 0) {
      LogManager::Write("KestrinDatabaseManager: Unknown database version '" + version + "'; resetting.");
      ResetKestrinDatabase();
      // The player's game is gone from view: say so, and where the old file is.
      if (!LastBackupPath.empty()) {
        RecoveredFromBadFile = true;
        BadFilePath = LastBackupPath;
        BadFileReason = "has a version this game does not know";
      }
      return;
    }
    const auto& versions = UpgradeChain::Versions();
    for (size_t i = static_cast<size_t>(index) + 1; i < versions.size(); ++i) UpdateDatabase(versions[i]);
    EnsureIndexes(File());
  });
}

bool KestrinDatabaseManager::UpdateDatabase(const std::string& version) {
  return Logged("UpdateDatabase", [&] {
    Connection connection(File());
    bool applied = false;
    InTransaction(connection, [&] {
      std::string stored = StoredVersion(connection);
      int target = UpgradeChain::IndexOf(version);
      int current = UpgradeChain::IndexOf(stored);
      // Only the next step may run: an earlier one would drop the statistics again and add
      // duplicate rows.
      if (target < 1 || current < 0 || target != current + 1) {
        LogManager::Write("KestrinDatabaseManager: Step '" + version + "' does not follow version '" + stored +
                          "'; nothing applied.");
        return;
      }
      LogManager::Write("KestrinDatabaseManager: Updating database to version " + version + ".");
      connection.ExecuteAll(UpgradeChain::StepStatements(version));
      applied = true;
    });
    return applied;
  });
}

bool KestrinDatabaseManager::GetDatabaseFile() {
  DoingFileOperation = true;
  DatabaseBytes.clear();
  bool ok = true;
  try {
    // The saved game is the file's bytes: everything in the write-ahead log goes in first
    // (never into a file that is empty: a log is no game on its own).
    std::error_code ec;
    if (!fs::is_regular_file(File(), ec) || fs::file_size(File(), ec) == 0) throw Error(File() + " is empty or missing.");
    if (!Settle(File())) throw Error(File() + " could not be brought up to date from its log.");
    DatabaseBytes = ReadAll(File());
    if (DatabaseBytes.empty()) throw Error(File() + " is empty.");
  } catch (const std::exception& e) {
    Log::Error("KestrinDatabaseManager.GetDatabaseFile: " + std::string(e.what()));
    DatabaseBytes.clear();
    ok = false;
  }
  DoingFileOperation = false;
  return ok;
}

bool KestrinDatabaseManager::LoadDatabaseFile(const std::vector<uint8_t>& bytes) {
  DoingFileOperation = true;
  LastLoadFailure.clear();
  std::string live = File();
  std::string incoming = live + ".incoming";
  bool ok = false;
  try {
    if (bytes.empty()) throw Error("the saved game is empty");
    RemoveFile(incoming);
    WriteAll(incoming, bytes);
    FileState state = Inspect(incoming);
    if (state == FileState::Legacy)
      RekeyLegacyFile(incoming);
    else if (state == FileState::Damaged)
      throw Error("the saved game failed its integrity check (damaged pages)");
    else if (state != FileState::Usable)
      throw Error("the saved game is not a database for this key");
    CheckSavedImage(incoming);
    std::error_code ec;
    // A copy, not a move: until the rename below the live file stays where it is.
    if (fs::exists(live, ec)) LastBackupPath = KeepAside("before-restore", false);
    DataAccess::CloseConnection();
    for (const std::string& suffix : DatabaseCompanions()) fs::remove(live + suffix, ec);
    fs::rename(incoming, live);
    for (const std::string& suffix : DatabaseCompanions()) fs::remove(incoming + suffix, ec);
    LogManager::Write("KestrinDatabaseManager: Saved game loaded; the previous file was kept as " + LastBackupPath +
                      ".");
    ok = true;
  } catch (const std::exception& e) {
    LastLoadFailure = e.what();
    Log::Error("KestrinDatabaseManager.LoadDatabaseFile: " + std::string(e.what()));
    RemoveFile(incoming);
  }
  DoingFileOperation = false;
  return ok;
}

}  // namespace kestrin

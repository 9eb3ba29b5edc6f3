// kestrin-tool db: create, upgrade or dump a database file with the configured key.
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/Utf8.h"
#include "ToolCommands.h"
#include "persistence/Database.h"
#include "persistence/DatabaseKey.h"
#include "persistence/KestrinDatabaseManager.h"
#include "persistence/UpgradeChain.h"
#include "platform/World.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

const char* usage =
    "Usage: kestrin-tool db create [--force] PATH   build a database at the latest version; an\n"
    "                                             existing file is replaced only with --force,\n"
    "                                             and kept as PATH.backup-<time>\n"
    "       kestrin-tool db upgrade PATH   apply every upgrade step after the stored version (a\n"
    "                                      file keyed the older way is re-keyed first)\n"
    "       kestrin-tool db dump PATH      every table (columns, declared types, rows) as JSON\n"
    "The key is the database_key setting (settings.json or KESTRIN_DATABASE_KEY).\n";

using FileState = KestrinDatabaseManager::FileState;

// Gives an empty string when there is no Version table or it has no rows; with several rows the
// last one read wins. The table is looked for first because preparing a SELECT on a missing table
// is an SQLite error.
std::string Version(Connection& c) {
  if (!c.HasTable("Version")) return {};
  Statement q(c.Handle(), "SELECT Version FROM Version;");
  std::string version;
  while (q.Step()) version = q.Text(0);
  return version;
}

// Looks at the file the way the game does at start-up, so a wrong key, a foreign, empty or
// damaged file fails here with a clear message instead of half-way through. Nothing is changed.
FileState CheckReadable(const std::string& path) {
  DatabaseKey::RawKey();  // a bad key or settings file is the first thing to say
  // With an error_code, the filesystem calls return false on trouble instead of throwing, so such
  // a path ends in one of the two messages below.
  std::error_code ec;
  if (!fs::exists(path, ec)) throw Error(path + " does not exist.");
  if (!fs::is_regular_file(path, ec)) throw Error(path + " is not a database file.");
  switch (KestrinDatabaseManager::Inspect(path)) {
    case FileState::Usable:
      return FileState::Usable;
    case FileState::Legacy:
      return FileState::Legacy;
    case FileState::Damaged:
      throw Error(path + " is damaged: it fails SQLite's integrity check.");
    case FileState::Unreadable:
      throw Error(path + " is not a database for the configured key.");
    case FileState::Missing:
    case FileState::Empty:
      break;
  }
  throw Error(path + " is not a database: it is empty or has no tables.");
}

// An existing file is replaced through the manager's reset, which keeps a backup, while a free
// path is built directly. Without force an existing file is left alone and the status is 1.
int Create(const std::string& path, bool force) {
  if (path.empty()) throw Error("a database needs a file name.");
  // The key itself is not used here; the call is made so that a bad one stops the command before
  // any file is touched.
  DatabaseKey::RawKey();
  std::error_code ec;
  if (fs::exists(path, ec)) {
    if (!fs::is_regular_file(path, ec)) throw Error(path + " is not a file.");
    if (!force) {
      std::fprintf(stderr,
                   "kestrin-tool db: %s already exists; give --force to replace it (the old file is kept as a "
                   "backup).\n",
                   path.c_str());
      return 1;
    }
    // The game's own reset: the old file is copied aside first, then the new one renamed over it.
    auto* manager = KestrinDatabaseManager::Instance();
    // The manager is a shared instance that works on its own FilePath, so it has to be pointed at
    // the given file before the reset.
    manager->FilePath = fs::absolute(path).string();
    manager->ResetKestrinDatabase();
    std::printf("%s: created at version %s", path.c_str(), UpgradeChain::LatestVersion().c_str());
    if (!manager->LastBackupPath.empty())
      std::printf(" (the old file was kept as %s)", manager->LastBackupPath.c_str());
    std::printf("\n");
    return 0;
  }
  KestrinDatabaseManager::BuildDatabase(path);
  std::printf("%s: created at version %s\n", path.c_str(), UpgradeChain::LatestVersion().c_str());
  return 0;
}

int Upgrade(const std::string& path) {
  // Re-keying has to come first: the connections below are opened without the legacy flag that
  // Dump passes for such a file.
  if (CheckReadable(path) == FileState::Legacy) {
    KestrinDatabaseManager::RekeyLegacyFile(path);
    std::printf("%s: re-keyed from the key text used as a passphrase to the stretched key\n", path.c_str());
  }
  std::string before;
  {
    // The block ends this connection before the manager starts to work on the same file.
    Connection c(path);
    before = Version(c);
  }
  KestrinDatabaseManager::Instance()->FilePath = fs::absolute(path).string();
  KestrinDatabaseManager::Instance()->UpdateToLatestVersion();
  std::string after;
  {
    // The version is read back from the file, so the line printed below shows what is really
    // stored, not what the chain promises.
    Connection c(path);
    after = Version(c);
  }
  std::printf("%s: %s -> %s\n", path.c_str(), before.empty() ? "(no version)" : before.c_str(), after.c_str());
  // The earlier version is tested because after the update the stored one no longer tells whether
  // the file was upgraded step by step or reset.
  if (UpgradeChain::IndexOf(before) < 0)
    std::printf("The stored version was not one of the chain: the database was reset (old file kept as %s).\n",
                KestrinDatabaseManager::Instance()->LastBackupPath.c_str());
  return 0;
}

// The search resumes behind the inserted text; otherwise doubling a quote would find its own
// output again and not end. For a"b the match is at 1 and the next search starts at 3. An empty
// from would match at each position and loop forever, so callers must pass some text.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

int Dump(const std::string& path) {
  // A file keyed the older way is read as it is; only upgrade changes it.
  const bool legacy = CheckReadable(path) == FileState::Legacy;
  Connection c(path, Connection::Mode::ExistingFile, legacy);
  nlohmann::ordered_json out;
  // Text is shown as it is stored; bytes that are no UTF-8 as \xNN, so the dump never stops.
  out["version"] = EscapeInvalidUtf8(Version(c));
  out["tables"] = nlohmann::ordered_json::array();
  // The names are gathered first, so the query on sqlite_master is finished before other
  // statements run for each table.
  std::vector<std::string> names;
  {
    Statement tables(c.Handle(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid;");
    while (tables.Step()) names.push_back(tables.Text(0));
  }
  for (const std::string& name : names) {
    nlohmann::ordered_json table;
    table["name"] = EscapeInvalidUtf8(name);
    table["columns"] = nlohmann::ordered_json::array();
    // A table name cannot be bound as an SQL parameter, so it is put in double quotes with inner
    // quotes doubled: a"b becomes "a""b". The raw name is used here; the escaped one is for output
    // only and might not match the table.
    std::string quoted = "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
    {
      Statement info(c.Handle(), "PRAGMA table_info(" + quoted + ");");
      while (info.Step())
        table["columns"].push_back(
            {{"name", EscapeInvalidUtf8(info.Text("name"))}, {"type", EscapeInvalidUtf8(info.Text("type"))}});
    }
    table["rows"] = nlohmann::ordered_json::array();
    // A fixed order keeps dumps of unchanged data the same, which matters when two of them are
    // compared.
    Statement rows(c.Handle(), "SELECT * FROM " + quoted + " ORDER BY rowid;");
    while (rows.Step()) {
      nlohmann::ordered_json row = nlohmann::ordered_json::array();
      for (int i = 0; i < rows.ColumnCount(); ++i) {
        // SQLite types belong to the value, not the column, so the type is asked for each cell.
        // Text and blobs both take the default branch, where bytes that are not UTF-8 are escaped;
        // without that, dump() would throw on them.
        switch (rows.Type(i)) {
          case SQLITE_INTEGER:
            row.push_back(rows.Int64(i));
            break;
          case SQLITE_FLOAT:
            row.push_back(rows.Double(i));
            break;
          case SQLITE_NULL:
            row.push_back(nullptr);
            break;
          default:
            row.push_back(EscapeInvalidUtf8(rows.Text(i)));
            break;
        }
      }
      table["rows"].push_back(row);
    }
    out["tables"].push_back(table);
  }
  // One line per column and per row: long tables stay readable and diff well.
  std::cout << "{\n  \"version\": " << out["version"].dump() << ",\n  \"tables\": [";
  // Commas are written before an item and skipped for the first, so no list ends in a trailing
  // comma, which JSON forbids.
  bool firstTable = true;
  for (const auto& table : out["tables"]) {
    std::cout << (firstTable ? "\n" : ",\n") << "    {\n      \"name\": " << table["name"].dump()
              << ",\n      \"columns\": [";
    firstTable = false;
    for (size_t i = 0; i < table["columns"].size(); ++i)
      std::cout << (i ? ",\n        " : "\n        ") << table["columns"][i].dump();
    std::cout << "\n      ],\n      \"rows\": [";
    for (size_t i = 0; i < table["rows"].size(); ++i)
      std::cout << (i ? ",\n        " : "\n        ") << table["rows"][i].dump();
    // With no rows the bracket closes at once and gives [], instead of an empty line between the
    // brackets.
    std::cout << (table["rows"].empty() ? "]" : "\n      ]") << "\n    }";
  }
  std::cout << "\n  ]\n}\n";
  return 0;
}

// Wrong usage returns 2. Errors thrown by the subcommands are not caught here but pass on to the
// caller.
int Run(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(usage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string& command = args[0];
  // Only create accepts --force, and only in front of the path. "dump --force x" leaves this
  // false, so its three arguments fail the count below and the usage is shown.
  const bool force = command == "create" && args.size() == 3 && args[1] == "--force";
  if (args.size() != (force ? 3u : 2u)) {
    std::fputs(usage, stderr);
    return 2;
  }
  Log::SetEcho(true);
  // Once the count is checked, the path is the last argument in both forms.
  const std::string& path = args.back();
  if (command == "create") return Create(path, force);
  if (command == "upgrade") return Upgrade(path);
  if (command == "dump") return Dump(path);
  std::fprintf(stderr, "kestrin-tool db: unknown subcommand '%s'.\n%s", command.c_str(), usage);
  return 2;
}

const bool registered = tool::Register("db", "create, upgrade or dump a database file (keyed)", Run);

}  // namespace
}  // namespace kestrin

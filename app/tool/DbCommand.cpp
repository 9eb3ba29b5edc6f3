// kestrin-tool db: create, upgrade or dump a database file with the configured key.
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "ToolCommands.h"
#include "persistence/Database.h"
#include "persistence/KestrinDatabaseManager.h"
#include "persistence/UpgradeChain.h"
#include "platform/World.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

const char* usage =
    "Usage: kestrin-tool db create PATH    build a database at the latest version\n"
    "       kestrin-tool db upgrade PATH   apply every upgrade step after the stored version\n"
    "       kestrin-tool db dump PATH      every table (columns, declared types, rows) as JSON\n"
    "The key is the database_key setting (settings.json or KESTRIN_DATABASE_KEY).\n";

std::string Version(Connection& c) {
  if (!c.HasTable("Version")) return {};
  Statement q(c.Handle(), "SELECT Version FROM Version;");
  std::string version;
  while (q.Step()) version = q.Text(0);
  return version;
}

// Opens the file and reads its schema, so a wrong key or a foreign file fails here with a
// clear message instead of half-way through.
void CheckReadable(const std::string& path) {
  if (!fs::exists(path)) throw Error(path + " does not exist.");
  try {
    Connection c(path);
    c.TableCount();
  } catch (const DatabaseError& e) {
    if (e.NotADatabase()) throw Error(path + " is not a database for the configured key.");
    throw;
  }
}

int Create(const std::string& path) {
  KestrinDatabaseManager::BuildDatabase(path);
  std::printf("%s: created at version %s\n", path.c_str(), UpgradeChain::LatestVersion().c_str());
  return 0;
}

int Upgrade(const std::string& path) {
  CheckReadable(path);
  std::string before;
  {
    Connection c(path);
    before = Version(c);
  }
  KestrinDatabaseManager::Instance()->FilePath = fs::absolute(path).string();
  KestrinDatabaseManager::Instance()->UpdateToLatestVersion();
  std::string after;
  {
    Connection c(path);
    after = Version(c);
  }
  std::printf("%s: %s -> %s\n", path.c_str(), before.empty() ? "(no version)" : before.c_str(), after.c_str());
  if (UpgradeChain::IndexOf(before) < 0)
    std::printf("The stored version was not one of the chain: the database was reset (old file kept as %s).\n",
                KestrinDatabaseManager::Instance()->LastBackupPath.c_str());
  return 0;
}

int Dump(const std::string& path) {
  CheckReadable(path);
  Connection c(path);
  nlohmann::ordered_json out;
  out["version"] = Version(c);
  out["tables"] = nlohmann::ordered_json::array();
  std::vector<std::string> names;
  {
    Statement tables(c.Handle(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid;");
    while (tables.Step()) names.push_back(tables.Text(0));
  }
  for (const std::string& name : names) {
    nlohmann::ordered_json table;
    table["name"] = name;
    table["columns"] = nlohmann::ordered_json::array();
    std::string quoted = "\"" + name + "\"";
    {
      Statement info(c.Handle(), "PRAGMA table_info(" + quoted + ");");
      while (info.Step()) table["columns"].push_back({{"name", info.Text("name")}, {"type", info.Text("type")}});
    }
    table["rows"] = nlohmann::ordered_json::array();
    Statement rows(c.Handle(), "SELECT * FROM " + quoted + " ORDER BY rowid;");
    while (rows.Step()) {
      nlohmann::ordered_json row = nlohmann::ordered_json::array();
      for (int i = 0; i < rows.ColumnCount(); ++i) {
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
            row.push_back(rows.Text(i));
            break;
        }
      }
      table["rows"].push_back(row);
    }
    out["tables"].push_back(table);
  }
  // One line per column and per row: long tables stay readable and diff well.
  std::cout << "{\n  \"version\": " << out["version"].dump() << ",\n  \"tables\": [";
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
    std::cout << (table["rows"].empty() ? "]" : "\n      ]") << "\n    }";
  }
  std::cout << "\n  ]\n}\n";
  return 0;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(usage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (args.size() != 2) {
    std::fputs(usage, stderr);
    return 2;
  }
  Log::SetEcho(true);
  const std::string& command = args[0];
  const std::string& path = args[1];
  if (command == "create") return Create(path);
  if (command == "upgrade") return Upgrade(path);
  if (command == "dump") return Dump(path);
  std::fprintf(stderr, "kestrin-tool db: unknown subcommand '%s'.\n%s", command.c_str(), usage);
  return 2;
}

const bool registered = tool::Register("db", "create, upgrade or dump a database file (keyed)", Run);

}  // namespace
}  // namespace kestrin

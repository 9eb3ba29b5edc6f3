#pragma once
// One keyed SQLCipher connection and its prepared statements; statements are finalized when
// they go out of scope, also when a step fails.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kestrin {

// A failed open, prepare or step. NotADatabase: the file is not a database for this key
// (foreign, corrupt or enciphered with another key).
class DatabaseError : public Error {
 public:
  DatabaseError(const std::string& message, int code);
  int Code() const { return code; }
  bool NotADatabase() const;

 private:
  int code;
};

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters count from 1.
  Statement& Bind(int index, int value);
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, const std::string& value);
  // A row is ready; false at the end.
  bool Step();
  // Steps to the end, ignoring rows.
  void Run();

  int ColumnCount() const;
  std::string ColumnName(int index) const;
  int Int(const std::string& column) const;
  std::string Text(const std::string& column) const;
  int Int(int index) const;
  std::string Text(int index) const;
  // SQLite's storage class of a column of the current row.
  int Type(int index) const;
  int64_t Int64(int index) const;
  double Double(int index) const;

 private:
  int Index(const std::string& column) const;
  sqlite3* db;
  sqlite3_stmt* stmt = nullptr;
  std::string sql;
  mutable std::map<std::string, int> columns;
};

class Connection {
 public:
  // Memory: a private in-memory database without a key (a reference schema to compare with).
  enum class Mode { ExistingFile, CreateFile, Memory };
  // Opens the file and supplies the key; with a passphrase, the key text itself is used as
  // SQLCipher's passphrase (files keyed that way by older writers).
  explicit Connection(const std::string& path, Mode mode = Mode::ExistingFile, bool passphrase = false);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Execute(const std::string& sql);
  // Runs each statement once, in order.
  void ExecuteAll(const std::vector<std::string>& statements);
  void Begin();
  void Commit();
  void Rollback() noexcept;
  bool InTransaction();
  // Reads the schema: fails with NotADatabase when the key does not fit the file.
  int TableCount();
  bool HasTable(const std::string& name);
  // SQLite's quick integrity check (every page read, its structure checked; indexes are not
  // matched to their tables): true when it reports "ok". A page that fails to decrypt or is
  // malformed gives false, not an exception.
  bool QuickCheck();
  // SQLite's full integrity check (also every index against its table): true on "ok".
  bool IntegrityCheck();
  // For a file from outside (a saved game): no trigger ever fires, and no statement may call a
  // function other than count() or reach anything through a trigger or a view, so a schema
  // written to do harm runs nothing while the file is checked. Only reads and pragmas pass.
  void Harden();
  // Copies every page of the write-ahead log into the file and empties the log: afterwards
  // the file's bytes alone are the whole database. False when another connection's read kept
  // part of the log from being copied.
  bool Checkpoint();
  // Closing then leaves the write-ahead log and its index where they are: for a connection
  // whose file was replaced under it, so its closing cannot remove the new file's log.
  void KeepLogOnClose();
  // Enciphers the file anew with the raw key every connection uses.
  void RekeyToRawKey();
  sqlite3* Handle() { return db; }

 private:
  sqlite3* db = nullptr;
};

// The files that belong to a database file and go wherever it goes (or away with it): its
// rollback journal, its write-ahead log and the log's index, by the suffix added to its name.
const std::vector<std::string>& DatabaseCompanions();

// Runs body() inside BEGIN IMMEDIATE ... COMMIT; any failure rolls everything back. Inside a
// transaction already open on the connection, body() joins it and the outer one commits.
template <typename Body>
void InTransaction(Connection& connection, Body body) {
  if (connection.InTransaction()) {
    body();
    return;
  }
  connection.Begin();
  try {
    body();
    connection.Commit();
  } catch (...) {
    connection.Rollback();
    throw;
  }
}

}  // namespace kestrin

/*
 * Opens an SQLite file under its SQLCipher key and runs SQL on it, turning a failed open, prepare,
 * bind or step into a DatabaseError with SQLite's text and result code. A connection owns the
 * handle and lends it to statements, which each own one compiled statement: prepare, bind, step,
 * then read the current row's columns. Statements must be gone before their connection is, because
 * sqlite3_close refuses to close a handle that still has one. Harden limits what can be prepared
 * after it, so it belongs before the checks of a file from outside.
 */
#include "persistence/Database.h"

#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "persistence/DatabaseKey.h"

namespace kestrin {

namespace {
// With a handle, the text is that of its latest failed call, so this must run before anything else
// uses the handle; code only supplies the text when there is none.
[[noreturn]] void Fail(sqlite3* db, int code, const std::string& what) {
  std::string message = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
  throw DatabaseError(message, code);
}
}  // namespace

DatabaseError::DatabaseError(const std::string& message, int code) : Error(message), code(code) {}

bool DatabaseError::NotADatabase() const {
  // SQLite keeps the primary code in the low byte and details above it: SQLITE_CORRUPT_INDEX is
  // 779, and 779 & 0xFF is 11, SQLITE_CORRUPT.
  int primary = code & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Statement::Statement(sqlite3* db, const std::string& sql) : db(db), sql(sql) {
  // The null last argument drops whatever follows the first statement in sql, so a text of several
  // statements has to be split up for ExecuteAll.
  int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
    Fail(db, rc, "Cannot prepare \"" + sql + "\"");
  }
}

Statement::~Statement() { sqlite3_finalize(stmt); }

Statement& Statement::Bind(int index, int value) {
  int rc = sqlite3_bind_int(stmt, index, value);
  if (rc != SQLITE_OK) Fail(db, rc, "Cannot bind parameter " + std::to_string(index) + " of \"" + sql + "\"");
  return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
  int rc = sqlite3_bind_int64(stmt, index, value);
  if (rc != SQLITE_OK) Fail(db, rc, "Cannot bind parameter " + std::to_string(index) + " of \"" + sql + "\"");
  return *this;
}

Statement& Statement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be a temporary that
  // is gone before Step.
  int rc = sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) Fail(db, rc, "Cannot bind parameter " + std::to_string(index) + " of \"" + sql + "\"");
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db, rc, "Cannot run \"" + sql + "\"");
}

void Statement::Run() {
  while (Step()) {
  }
}

int Statement::ColumnCount() const { return sqlite3_column_count(stmt); }

std::string Statement::ColumnName(int index) const {
  const char* name = sqlite3_column_name(stmt, index);
  return name ? name : "";
}

// The name map is filled at the first lookup and reused for later rows. When two columns share a
// name, emplace keeps the first; the second is reachable by index only.
int Statement::Index(const std::string& column) const {
  if (columns.empty())
    for (int i = 0; i < ColumnCount(); ++i) columns.emplace(ColumnName(i), i);
  auto it = columns.find(column);
  if (it == columns.end()) throw DatabaseError("No column " + column + " in \"" + sql + "\"", SQLITE_ERROR);
  return it->second;
}

int Statement::Int(const std::string& column) const { return Int(Index(column)); }
std::string Statement::Text(const std::string& column) const { return Text(Index(column)); }
int Statement::Int(int index) const { return sqlite3_column_int(stmt, index); }
int64_t Statement::Int64(int index) const { return sqlite3_column_int64(stmt, index); }
double Statement::Double(int index) const { return sqlite3_column_double(stmt, index); }
int Statement::Type(int index) const { return sqlite3_column_type(stmt, index); }

std::string Statement::Text(int index) const {
  // The text is fetched before its length, since fetching may convert the value and change its
  // byte count. NULL comes back as an empty string; Type tells the two apart.
  const unsigned char* text = sqlite3_column_text(stmt, index);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, index)));
}

Connection::Connection(const std::string& path, Mode mode, bool passphrase) {
  // SQLite opens a file's journal, log and log index by name and follows a link there: one
  // planted in the folder would have it write over whatever the link names.
  if (mode != Mode::Memory)
    for (const std::string& suffix : DatabaseCompanions()) {
      struct stat companion {};
      // lstat looks at the link itself, where stat would follow it; unlink then removes the link
      // and leaves its target alone.
      if (::lstat((path + suffix).c_str(), &companion) == 0 && S_ISLNK(companion.st_mode))
        ::unlink((path + suffix).c_str());
    }
  // Without the create flag a missing file is an error, not a new empty database.
  int flags = SQLITE_OPEN_READWRITE | (mode != Mode::ExistingFile ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(mode == Mode::Memory ? ":memory:" : path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still leave a handle that holds the error text, so the message is built
    // before the handle is closed.
    std::string message = "Cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    db = nullptr;
    throw DatabaseError(message, rc);
  }
  if (mode == Mode::Memory) return;
  try {
    std::string key = passphrase ? DatabaseKey::Passphrase() : DatabaseKey::RawKey();
    // The key has to be set before the first read. This call does not test it: a key that does not
    // fit shows when a page is read, for instance in TableCount.
    rc = sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK) Fail(db, rc, "Cannot key the database " + path);
    // A write-ahead log: a commit appends its pages to pwk.mzt-wal and syncs that once (FULL),
    // so a finished hole costs one sync and survives a power cut as well as a kill; the file
    // itself is brought up to date at checkpoints. Whoever reads or moves the file's bytes
    // checkpoints first (see Checkpoint and DatabaseFiles).
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr);
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the handle is closed here.
    sqlite3_close(db);
    db = nullptr;
    throw;
  }
}

Connection::~Connection() { sqlite3_close(db); }

void Connection::Execute(const std::string& sql) { Statement(db, sql).Run(); }

void Connection::ExecuteAll(const std::vector<std::string>& statements) {
  for (const std::string& sql : statements) Execute(sql);
}

// IMMEDIATE takes the write lock at once, so a competing writer makes this call fail and not a
// later write halfway through.
void Connection::Begin() { Execute("BEGIN IMMEDIATE;"); }
void Connection::Commit() { Execute("COMMIT;"); }
void Connection::Rollback() noexcept {
  // SQLite ends the transaction itself after some errors, such as a full disk; autocommit is then
  // on again and there is nothing to roll back.
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
}

bool Connection::InTransaction() { return !sqlite3_get_autocommit(db); }

int Connection::TableCount() {
  Statement count(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table';");
  return count.Step() ? count.Int(0) : 0;
}

bool Connection::HasTable(const std::string& name) {
  Statement find(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1;");
  find.Bind(1, name);
  return find.Step() && find.Int(0) > 0;
}

bool Connection::QuickCheck() {
  try {
    Statement check(db, "PRAGMA quick_check;");
    // A sound file yields the single row "ok", while problems come as rows of their own, hence the
    // second Step. Errors such as a locked file are rethrown, as they say nothing about the
    // content.
    return check.Step() && check.Text(0) == "ok" && !check.Step();
  } catch (const DatabaseError& e) {
    if (e.NotADatabase()) return false;
    throw;
  }
}

bool Connection::IntegrityCheck() {
  try {
    Statement check(db, "PRAGMA integrity_check;");
    return check.Step() && check.Text(0) == "ok" && !check.Step();
  } catch (const DatabaseError& e) {
    if (e.NotADatabase()) return false;
    throw;
  }
}

namespace {
// SQLite asks this while it prepares a statement, so a denial surfaces as a DatabaseError from the
// Statement constructor. BEGIN falls under the default too: Begin throws on a hardened connection.
int HardenedAuthorizer(void*, int action, const char*, const char* name, const char*, const char* inner) {
  // Anything run on behalf of a trigger or a view came from the file, not from us.
  if (inner) return SQLITE_DENY;
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_PRAGMA:
      return SQLITE_OK;
    case SQLITE_FUNCTION:
      return name && sqlite3_stricmp(name, "count") == 0 ? SQLITE_OK : SQLITE_DENY;
    default:
      return SQLITE_DENY;
  }
}
}  // namespace

void Connection::Harden() {
  int off = 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &off);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &off);
  sqlite3_set_authorizer(db, HardenedAuthorizer, nullptr);
}

bool Connection::Checkpoint() {
  int busy = 0;
  Statement checkpoint(db, "PRAGMA wal_checkpoint(TRUNCATE);");
  if (checkpoint.Step()) busy = checkpoint.Int(0);
  return busy == 0;
}

void Connection::KeepLogOnClose() {
  int on = 1;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
}

const std::vector<std::string>& DatabaseCompanions() {
  static const std::vector<std::string> suffixes = {"-journal", "-wal", "-shm"};
  return suffixes;
}

// The connection must already have been opened with the key that fits the file, as its pages are
// read with the old key and written with the new one. Opened with passphrase set, a file becomes
// one the default constructor arguments can read.
void Connection::RekeyToRawKey() {
  const std::string& raw = DatabaseKey::RawKey();
  int rc = sqlite3_rekey(db, raw.data(), static_cast<int>(raw.size()));
  if (rc != SQLITE_OK) Fail(db, rc, "Cannot re-key the database");
}

}  // namespace kestrin

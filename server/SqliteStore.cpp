/*
 * Keeps players, scores, achievements, saved games and survey payments in one SQLite file. The
 * constructor opens it and creates the schema when needed; after that a method prepares a
 * Statement, binds its values, steps it and copies the columns out before the statement is
 * finalized. Methods that change data do so inside a Transaction, which rolls back unless its
 * Commit is reached. SQLite failures come out as runtime_error. The connection is opened without
 * SQLite's own mutex, so two threads must not use one store at the same time.
 */
#include "server/SqliteStore.h"

#include <sqlcipher/sqlite3.h>

#include <stdexcept>

namespace kestrin::server {

namespace {
// Compared with the file's user_version: a higher one is refused, an equal one opens as it is, a
// lower one runs kSchema. CREATE IF NOT EXISTS does not alter a table that is already there, so
// changing a column takes more than raising this number.
constexpr int kSchemaVersion = 1;

// The primary keys carry the rules that the methods rely on: one score per board and player, one
// unlock per achievement, one payment per survey. ScoresByRank serves the ordering and the
// counting of better scores. A saved game with Size 0 has been opened but never committed.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS Players(
  Id INTEGER PRIMARY KEY, Name TEXT NOT NULL UNIQUE, Salt BLOB, Hash BLOB, Created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS Scores(
  Board TEXT NOT NULL, Player INTEGER NOT NULL REFERENCES Players(Id), Score INTEGER NOT NULL,
  At INTEGER NOT NULL, PRIMARY KEY(Board, Player));
CREATE INDEX IF NOT EXISTS ScoresByRank ON Scores(Board, Score, At);
CREATE TABLE IF NOT EXISTS Achievements(
  Player INTEGER NOT NULL REFERENCES Players(Id), Achievement TEXT NOT NULL, At INTEGER NOT NULL,
  PRIMARY KEY(Player, Achievement));
CREATE TABLE IF NOT EXISTS SavedGames(
  Player INTEGER NOT NULL REFERENCES Players(Id), Name TEXT NOT NULL, Description TEXT NOT NULL,
  Modified INTEGER NOT NULL, Size INTEGER NOT NULL, Data BLOB, PRIMARY KEY(Player, Name));
CREATE TABLE IF NOT EXISTS SurveyLedger(
  Player INTEGER NOT NULL REFERENCES Players(Id), Survey TEXT NOT NULL, Quantity INTEGER NOT NULL,
  At INTEGER NOT NULL, PRIMARY KEY(Player, Survey));
)sql";
}  // namespace

// Owns one prepared statement and finalizes it on destruction. Bind counts parameters from 1,
// while the column readers count from 0.
class SqliteStore::Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("services store: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement& Bind(int i, int64_t v) { return Check(sqlite3_bind_int64(stmt, i, v)); }
  Statement& Bind(int i, const std::string& v) {
    // SQLite copies the text, so a temporary string may be bound.
    return Check(sqlite3_bind_text(stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  // The bytes are not copied: the vector must stay alive and unchanged until the statement has
  // been stepped. An empty one is stored as NULL.
  Statement& Bind(int i, const std::vector<uint8_t>& v) {
    if (v.empty()) return Check(sqlite3_bind_null(stmt, i));
    return Check(sqlite3_bind_blob64(stmt, i, v.data(), v.size(), SQLITE_STATIC));
  }
  // True while a row is there.
  bool Step() {
    // A broken constraint or a lock held past the busy timeout ends in the throw below, not in
    // false.
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("services store: ") + sqlite3_errmsg(db));
  }
  int64_t Int(int c) const { return sqlite3_column_int64(stmt, c); }
  std::string Text(int c) const {
    // The pointer is fetched before the length, because fetching the text may convert the value
    // and change its size. NULL reads as an empty string.
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    return p ? std::string(p, sqlite3_column_bytes(stmt, c)) : std::string();
  }
  std::vector<uint8_t> Blob(int c) const {
    auto p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, c));
    // SQLite returns a null pointer for NULL and for an empty blob alike, so both read as an empty
    // vector.
    return p ? std::vector<uint8_t>(p, p + sqlite3_column_bytes(stmt, c)) : std::vector<uint8_t>();
  }
  bool Null(int c) const { return sqlite3_column_type(stmt, c) == SQLITE_NULL; }

 private:
  Statement& Check(int rc) {
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("services store: ") + sqlite3_errmsg(db));
    return *this;
  }
  sqlite3* db;
  sqlite3_stmt* stmt = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class SqliteStore::Transaction {
 public:
  // IMMEDIATE takes the write lock at the start, so a method that reads and then writes cannot
  // find another writer in between. Declare the Transaction before the statements that use it:
  // they are then finalized before a rollback.
  explicit Transaction(SqliteStore& s) : store(s) { store.Exec("BEGIN IMMEDIATE"); }
  ~Transaction() {
    // The result is ignored, as a destructor must not throw while an exception is already on its
    // way.
    if (!done) sqlite3_exec(store.db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    store.Exec("COMMIT");
    // Set only after COMMIT has succeeded; if it throws, the destructor rolls back.
    done = true;
  }

 private:
  SqliteStore& store;
  bool done = false;
};

// A writer sets up journal and schema; a read-only store does neither and does not look at the
// schema version.
SqliteStore::SqliteStore(const std::string& p, bool readOnly) : path(p) {
  int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  flags |= SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails; it holds the message and still
    // has to be closed.
    std::string why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    db = nullptr;
    throw std::runtime_error("services store: cannot open " + path + ": " + why);
  }
  // A constructor that throws gets no destructor call, so the handle is closed in the catch below.
  try {
    // Waits up to five seconds for another connection's lock before failing.
    sqlite3_busy_timeout(db, 5000);
    // SQLite leaves foreign keys off unless a connection asks for them, and the REFERENCES clauses
    // would go unchecked.
    Exec("PRAGMA foreign_keys = ON");
    if (readOnly) {
      Exec("PRAGMA query_only = ON");
      return;
    }
    // Write-ahead logging lets other connections read while this one writes.
    Exec("PRAGMA journal_mode = WAL");
    // A reported commit survives a power cut, not only a killed process.
    Exec("PRAGMA synchronous = FULL");
    int64_t found = 0;
    {
      Statement version(db, "PRAGMA user_version");
      // A new file reports version 0. The inner block finalizes this statement before the
      // transaction below begins.
      version.Step();
      found = version.Int(0);
    }
    if (found > kSchemaVersion)
      throw std::runtime_error("services store: " + path + " was written by a newer server (schema " +
                               std::to_string(found) + ")");
    // A store already at this schema starts without a write (and its wait for the disk).
    if (found == kSchemaVersion) return;
    // Tables and version number are committed together, so a start broken off halfway leaves
    // version 0 and the next one repeats it.
    Transaction t(*this);
    Exec(kSchema);
    Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    t.Commit();
  } catch (...) {
    sqlite3_close(db);
    db = nullptr;
    throw;
  }
}

SqliteStore::~SqliteStore() { sqlite3_close(db); }

void SqliteStore::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // Copied before the free, since SQLite owns the message's memory.
    std::string why = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    throw std::runtime_error("services store: " + why);
  }
}

// Returns false when the name is taken: OR IGNORE then leaves the existing player as it is, and
// the change count is 0.
bool SqliteStore::AddPlayer(const PlayerRecord& p) {
  Transaction t(*this);
  Statement s(db, "INSERT OR IGNORE INTO Players(Name, Salt, Hash, Created) VALUES(?, ?, ?, ?)");
  s.Bind(1, p.name).Bind(2, p.salt).Bind(3, p.hash).Bind(4, p.created).Step();
  // The count belongs to the latest write on this connection, so it is read before another one
  // runs.
  bool added = sqlite3_changes(db) == 1;
  t.Commit();
  return added;
}

namespace {
// Expects the columns in the order Id, Name, Salt, Hash, Created, which the three queries below
// share.
template <typename S>
PlayerRecord PlayerFrom(const S& s) {
  PlayerRecord p;
  p.row = s.Int(0);
  p.name = s.Text(1);
  p.salt = s.Blob(2);
  p.hash = s.Blob(3);
  p.created = s.Int(4);
  return p;
}
}  // namespace

std::optional<PlayerRecord> SqliteStore::FindPlayer(const std::string& name) {
  Statement s(db, "SELECT Id, Name, Salt, Hash, Created FROM Players WHERE Name = ?");
  s.Bind(1, name);
  if (!s.Step()) return std::nullopt;
  return PlayerFrom(s);
}

std::optional<PlayerRecord> SqliteStore::FindPlayer(int64_t row) {
  Statement s(db, "SELECT Id, Name, Salt, Hash, Created FROM Players WHERE Id = ?");
  s.Bind(1, row);
  if (!s.Step()) return std::nullopt;
  return PlayerFrom(s);
}

std::vector<PlayerRecord> SqliteStore::Players() {
  Statement s(db, "SELECT Id, Name, Salt, Hash, Created FROM Players ORDER BY Id");
  std::vector<PlayerRecord> out;
  while (s.Step()) out.push_back(PlayerFrom(s));
  return out;
}

// Lower scores are better. With 50 stored, a 60 leaves 50 as the best, and a 40 replaces it along
// with its time.
Store::Submitted SqliteStore::SubmitScore(const std::string& board, int64_t player, int64_t score, int64_t at) {
  Transaction t(*this);
  Statement find(db, "SELECT Score FROM Scores WHERE Board = ? AND Player = ?");
  find.Bind(1, board).Bind(2, player);
  Submitted result;
  // An equal score keeps the old row and so its earlier time, which places it ahead in a tie. With
  // no row yet, Step is false and the score is stored as an improvement.
  if (find.Step() && find.Int(0) <= score) {
    result.best = find.Int(0);
  } else {
    Statement put(db, "INSERT OR REPLACE INTO Scores(Board, Player, Score, At) VALUES(?, ?, ?, ?)");
    put.Bind(1, board).Bind(2, player).Bind(3, score).Bind(4, at).Step();
    result.best = score;
    result.improved = true;
  }
  t.Commit();
  return result;
}

// A rank is one more than the number of strictly lower scores, so ties share it: 10, 20, 20, 30
// rank 1, 2, 2, 4. Among equals the earlier score is listed first, then the lower player id.
// SQLite takes a negative limit as no limit.
std::vector<ScoreEntry> SqliteStore::Top(const std::string& board, int limit) {
  Statement s(db,
              "SELECT S.Player, P.Name, S.Score, S.At, "
              "(SELECT COUNT(*) FROM Scores B WHERE B.Board = S.Board AND B.Score < S.Score) + 1 "
              "FROM Scores S JOIN Players P ON P.Id = S.Player WHERE S.Board = ? "
              "ORDER BY S.Score, S.At, S.Player LIMIT ?");
  s.Bind(1, board).Bind(2, limit);
  std::vector<ScoreEntry> out;
  while (s.Step()) out.push_back(ScoreEntry{s.Int(4), s.Int(0), s.Text(1), s.Int(2), s.Int(3)});
  return out;
}

// Finds one player's entry even when it lies below what Top returns. The rank expression is the
// same as there; change both together, or a player's rank would differ between the two.
std::optional<ScoreEntry> SqliteStore::Own(const std::string& board, int64_t player) {
  Statement s(db,
              "SELECT S.Player, P.Name, S.Score, S.At, "
              "(SELECT COUNT(*) FROM Scores B WHERE B.Board = S.Board AND B.Score < S.Score) + 1 "
              "FROM Scores S JOIN Players P ON P.Id = S.Player WHERE S.Board = ? AND S.Player = ?");
  s.Bind(1, board).Bind(2, player);
  if (!s.Step()) return std::nullopt;
  return ScoreEntry{s.Int(4), s.Int(0), s.Text(1), s.Int(2), s.Int(3)};
}

int64_t SqliteStore::BoardSize(const std::string& board) {
  Statement s(db, "SELECT COUNT(*) FROM Scores WHERE Board = ?");
  // COUNT yields a row even for a board without scores, so the result of Step needs no test.
  s.Bind(1, board).Step();
  return s.Int(0);
}

std::vector<std::string> SqliteStore::BoardsWithScores() {
  Statement s(db, "SELECT DISTINCT Board FROM Scores ORDER BY Board");
  std::vector<std::string> out;
  while (s.Step()) out.push_back(s.Text(0));
  return out;
}

// Counts the boards with this prefix on which the player holds a score; a player has one row per
// board, so rows equal boards.
int64_t SqliteStore::BoardsOf(int64_t player, const std::string& prefix) {
  // A plain comparison of the start: LIKE would read '_' in a prefix as a wildcard.
  Statement s(db, "SELECT COUNT(*) FROM Scores WHERE Player = ? AND substr(Board, 1, ?) = ?");
  // substr counts characters and size() counts bytes. They agree for the prefixes that
  // ServerConfig::Parse accepts, which are plain ASCII.
  s.Bind(1, player).Bind(2, static_cast<int64_t>(prefix.size())).Bind(3, prefix).Step();
  return s.Int(0);
}

// Returns the time of the first unlock and whether this call made it. Unlocked at 100 and again at
// 200, the second call returns 100 and false.
std::pair<int64_t, bool> SqliteStore::Unlock(int64_t player, const std::string& achievement, int64_t at) {
  Transaction t(*this);
  Statement put(db, "INSERT OR IGNORE INTO Achievements(Player, Achievement, At) VALUES(?, ?, ?)");
  put.Bind(1, player).Bind(2, achievement).Bind(3, at).Step();
  bool fresh = sqlite3_changes(db) == 1;
  // Read back after the insert, so one query serves both the new row and the one that was there.
  Statement find(db, "SELECT At FROM Achievements WHERE Player = ? AND Achievement = ?");
  find.Bind(1, player).Bind(2, achievement).Step();
  int64_t first = find.Int(0);
  t.Commit();
  return {first, fresh};
}

std::vector<std::pair<std::string, int64_t>> SqliteStore::Unlocked(int64_t player) {
  Statement s(db, "SELECT Achievement, At FROM Achievements WHERE Player = ? ORDER BY At, Achievement");
  s.Bind(1, player);
  std::vector<std::pair<std::string, int64_t>> out;
  while (s.Step()) out.emplace_back(s.Text(0), s.Int(1));
  return out;
}

namespace {
// Expects Name, Description, Modified, Size as the first four columns; Read adds Data after them.
template <typename S>
SavedGameMeta MetaFrom(const S& s) {
  SavedGameMeta m;
  m.name = s.Text(0);
  m.description = s.Text(1);
  m.modified = s.Int(2);
  m.size = s.Int(3);
  // Committed is not stored; it follows from the size, which is why Commit refuses empty data.
  m.committed = m.size > 0;
  return m;
}
}  // namespace

// Newest first, leaving out games that were opened but never committed.
std::vector<SavedGameMeta> SqliteStore::SavedGames(int64_t player, int limit) {
  Statement s(db,
              "SELECT Name, Description, Modified, Size FROM SavedGames WHERE Player = ? AND Size > 0 "
              "ORDER BY Modified DESC, Name DESC LIMIT ?");
  s.Bind(1, player).Bind(2, limit);
  std::vector<SavedGameMeta> out;
  while (s.Step()) out.push_back(MetaFrom(s));
  return out;
}

// An existing row gives Exists for CreateNew and Opened for the other modes, even when nothing has
// been committed to it. Without a row, Existing gives Missing and the other modes create one.
std::pair<OpenOutcome, SavedGameMeta> SqliteStore::OpenSavedGame(int64_t player, const std::string& name,
                                                                 OpenMode mode, int64_t at) {
  Transaction t(*this);
  Statement find(db, "SELECT Name, Description, Modified, Size FROM SavedGames WHERE Player = ? AND Name = ?");
  find.Bind(1, player).Bind(2, name);
  if (find.Step()) {
    SavedGameMeta meta = MetaFrom(find);
    t.Commit();
    return {mode == OpenMode::CreateNew ? OpenOutcome::Exists : OpenOutcome::Opened, meta};
  }
  // Leaves without a commit; the rollback has nothing to undo.
  if (mode == OpenMode::Existing) return {OpenOutcome::Missing, {}};
  // Size 0 with no Data marks the game as uncommitted, so SavedGames and Read pass over it until
  // Commit stores bytes.
  Statement put(db, "INSERT INTO SavedGames(Player, Name, Description, Modified, Size) VALUES(?, ?, '', ?, 0)");
  put.Bind(1, player).Bind(2, name).Bind(3, at).Step();
  t.Commit();
  SavedGameMeta meta;
  meta.name = name;
  meta.modified = at;
  return {OpenOutcome::Created, meta};
}

// Replaces the description, time and data of a row that OpenSavedGame made; it never adds one.
// Without such a row, or after it was deleted, the result is nullopt and nothing changes.
std::optional<SavedGameMeta> SqliteStore::Commit(int64_t player, const std::string& name,
                                                 const std::string& description, const std::vector<uint8_t>& bytes,
                                                 int64_t at) {
  if (bytes.empty()) throw std::invalid_argument("services store: a saved game cannot be empty");
  Transaction t(*this);
  Statement put(db,
                "UPDATE SavedGames SET Description = ?, Modified = ?, Size = ?, Data = ? WHERE Player = ? AND Name = ?");
  // Size comes from the same bytes as Data, and Read checks that the two still agree.
  put.Bind(1, description).Bind(2, at).Bind(3, static_cast<int64_t>(bytes.size())).Bind(4, bytes);
  put.Bind(5, player).Bind(6, name).Step();
  if (sqlite3_changes(db) != 1) return std::nullopt;
  t.Commit();
  return SavedGameMeta{name, description, at, static_cast<int64_t>(bytes.size()), true};
}

std::optional<std::pair<SavedGameMeta, std::vector<uint8_t>>> SqliteStore::Read(int64_t player,
                                                                                const std::string& name) {
  Statement s(db,
              "SELECT Name, Description, Modified, Size, Data FROM SavedGames WHERE Player = ? AND Name = ? AND Size > 0");
  s.Bind(1, player).Bind(2, name);
  if (!s.Step()) return std::nullopt;
  auto meta = MetaFrom(s);
  auto bytes = s.Blob(4);
  // The two are written by one UPDATE, so a difference means a damaged row; it throws rather than
  // hand out a save of the wrong length.
  if (static_cast<int64_t>(bytes.size()) != meta.size)
    throw std::runtime_error("services store: saved game '" + name + "' does not hold its recorded size");
  return std::make_pair(meta, std::move(bytes));
}

// Removes an uncommitted game as well. False means there was no such row.
bool SqliteStore::DeleteSavedGame(int64_t player, const std::string& name) {
  Transaction t(*this);
  Statement s(db, "DELETE FROM SavedGames WHERE Player = ? AND Name = ?");
  s.Bind(1, player).Bind(2, name).Step();
  bool gone = sqlite3_changes(db) == 1;
  t.Commit();
  return gone;
}

// The ledger row is itself the record that a survey was paid, so a repeated call cannot pay twice.
// After a payment of 50, a second call with 80 returns false and the ledger still says 50.
bool SqliteStore::PaySurvey(int64_t player, const std::string& survey, int64_t quantity, int64_t at) {
  Transaction t(*this);
  Statement s(db, "INSERT OR IGNORE INTO SurveyLedger(Player, Survey, Quantity, At) VALUES(?, ?, ?, ?)");
  s.Bind(1, player).Bind(2, survey).Bind(3, quantity).Bind(4, at).Step();
  bool paid = sqlite3_changes(db) == 1;
  t.Commit();
  return paid;
}

// Oldest payment first; those with the same time are ordered by survey id, so the list comes out
// the same each time.
std::vector<LedgerEntry> SqliteStore::Ledger(int64_t player) {
  Statement s(db, "SELECT Survey, Quantity, At FROM SurveyLedger WHERE Player = ? ORDER BY At, Survey");
  s.Bind(1, player);
  std::vector<LedgerEntry> out;
  while (s.Step()) out.push_back(LedgerEntry{s.Text(0), s.Int(1), s.Int(2)});
  return out;
}

}  // namespace kestrin::server

/*
 * Runs the game's reads and writes on an encrypted SQLite database through one connection kept
 * open between calls. A public method hands its body to WithConnection, which gets the connection
 * from SharedConnection, runs the SQL, and logs and rethrows a failure. Helpers ending in On take
 * an open connection, so that several of them can be joined in one transaction, as the Buy methods
 * do. A WriteBatch holds a transaction open across separate calls and pins the connection while it
 * lasts. The shared state has no lock of its own here, and databasePath must be set before the
 * first operation.
 */
#include "persistence/DataAccess.h"

#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "core/LogManager.h"
#include "persistence/Database.h"
#include "persistence/DatabaseKey.h"
#include "persistence/DecimalText.h"

namespace kestrin {

namespace {

// The one connection every operation runs on, kept open between them: opening one costs a
// key set-up and, with a write-ahead log, the log's set-up, and the last one to close
// checkpoints. It is opened again when the path, the key or the file at the path changes.
struct Shared {
  std::unique_ptr<Connection> connection;
  // What the connection was opened with. Outside a batch, SharedConnection compares these and the
  // file identity on each call to decide whether the connection still fits. They mean something
  // only while connection is set.
  std::string path, key;
  dev_t device = 0;
  ino_t inode = 0;
  pid_t owner = 0;     // a child of a fork never uses (nor closes) its parent's connection
  bool batch = false;  // a write batch is open on it
};
Shared shared;

// Compares device and inode, because a file swapped for another keeps its path. A file that is
// gone, or that stat cannot read, counts as a different one.
bool SameFile(const std::string& path, dev_t device, ino_t inode) {
  struct stat now {};
  return ::stat(path.c_str(), &now) == 0 && now.st_dev == device && now.st_ino == inode;
}

// Does nothing when no connection is open. The file check has to come before the path is cleared,
// since it compares the file now at that path with the one that was opened.
void CloseShared() {
  if (!shared.connection) return;
  if (shared.owner != ::getpid()) {
    // Closing it here would release locks and remove files the parent still relies on.
    static_cast<void>(shared.connection.release());
    shared.path.clear();
    shared.key.clear();
    return;
  }
  // A file replaced from outside keeps its new log: this connection's close must not remove
  // it (it would, by name).
  if (!SameFile(shared.path, shared.device, shared.inode)) shared.connection->KeepLogOnClose();
  // The connection closes here, after KeepLogOnClose has had its chance to be set.
  shared.connection.reset();
  shared.path.clear();
  shared.key.clear();
}

Connection& SharedConnection() {
  // Inside a batch the path, key and file are not looked at again: replacing the connection now
  // would lose the open transaction. It also means that operations in a batch all run on the
  // connection that began it.
  if (shared.batch) return *shared.connection;
  // An empty path would open a private temporary database and fail later, less clearly.
  if (DataAccess::databasePath.empty()) throw Error("the database path has not been set");
  const std::string& key = DatabaseKey::RawKey();
  // One difference is enough to drop the old connection; the block below then opens a new one in
  // the same call. The owner is tested first, so a forked child gives up the parent's connection
  // whatever the other values say.
  if (shared.connection && (shared.owner != ::getpid() || shared.path != DataAccess::databasePath ||
                            shared.key != key || !SameFile(shared.path, shared.device, shared.inode)))
    CloseShared();
  if (!shared.connection) {
    // Held in a local until stat has succeeded. If stat fails, the throw destroys this connection
    // and shared is left without one, so the next call starts afresh rather than finding a
    // connection with no recorded file.
    auto connection = std::make_unique<Connection>(DataAccess::databasePath);
    struct stat opened {};
    if (::stat(DataAccess::databasePath.c_str(), &opened) != 0)
      throw Error("the database " + DataAccess::databasePath + " went away as it was opened");
    shared.connection = std::move(connection);
    shared.path = DataAccess::databasePath;
    // A copy, to be compared with the key that later calls get from DatabaseKey.
    shared.key = key;
    shared.device = opened.st_dev;
    shared.inode = opened.st_ino;
    shared.owner = ::getpid();
  }
  return *shared.connection;
}

// Runs one operation on the shared connection (inside the open batch, if any); a failure goes
// to the engine log and on to the caller.
template <typename Body>
auto WithConnection(const char* operation, Body body) {
  // SharedConnection is called inside the try, so a failure to open the database is logged under
  // the operation's name as well. The bare throw passes on the same exception with its type
  // intact.
  try {
    return body(SharedConnection());
  } catch (const std::exception& e) {
    Log::Error(std::string("DataAccess.") + operation + ": " + e.what());
    throw;
  }
}

int CountOf(const char* operation, const std::string& sql) {
  return WithConnection(operation, [&](Connection& c) {
    Statement count(c.Handle(), sql);
    return count.Step() ? count.Int(0) : 0;
  });
}

// 0 for an empty table, else the largest id plus 1. One indexed read instead of a count
// (which reads every row) and a maximum.
// Table and column names are the callers' constants, never outside text.
int NextIdByMax(const char* operation, const char* table, const char* column) {
  return WithConnection(operation, [&](Connection& c) {
    Statement max(c.Handle(), std::string("SELECT max([") + column + "]) FROM [" + table + "];");
    // An aggregate without GROUP BY gives one row even for an empty table, so NULL has to be told
    // apart from a number. With ids -1 to 7 the result is 8; with only -1 it is 0.
    if (max.Step() && max.Type(0) != SQLITE_NULL) return max.Int(0) + 1;
    // A NULL maximum means either no rows or rows whose ids are all NULL. The first gives 0, the
    // second 1.
    Statement any(c.Handle(), std::string("SELECT EXISTS (SELECT 1 FROM [") + table + "]);");
    return any.Step() && any.Int(0) != 0 ? 1 : 0;
  });
}

// The count is read by the caller in an operation of its own, and a count of 0 returns without
// running maxSql. With a count of 3 and a largest id of 9 the result is 10, so gaps in the ids are
// not filled.
int NextId(const char* operation, int count, const std::string& maxSql) {
  if (count == 0) return 0;
  return WithConnection(operation, [&](Connection& c) {
    Statement max(c.Handle(), maxSql);
    return max.Step() ? max.Int(0) + 1 : 0;
  });
}

// The same rule read on an open connection, inside the transaction that uses the id.
int NextIdOn(Connection& c, const std::string& countSql, const std::string& maxSql) {
  Statement count(c.Handle(), countSql);
  if (!count.Step() || count.Int(0) == 0) return 0;
  Statement max(c.Handle(), maxSql);
  return max.Step() ? max.Int(0) + 1 : 0;
}

// These texts serve both the GetNext methods and BuyDisc, so the two ways of allocating an id
// follow the same rule. Change them here and both change.
const char* discCountSql = "SELECT count(*) FROM [Discs];";
const char* discMaxSql = "SELECT max(Id) FROM [Discs];";
const char* playerDiscCountSql = "SELECT count(*) FROM [PlayerDiscs] WHERE PlayerId = 1;";
const char* playerDiscMaxSql = "SELECT max(PlayerDiscId) FROM [PlayerDiscs];";

// The VALUES list names no columns, so its order and length must match the table's; a column added
// to Discs makes this statement fail until a value is added here. Decimals are written with
// FormatDecimal and read back with ParseDecimal, so the two must agree on the form. The colour's
// alpha is not stored.
void InsertDiscOn(Connection& c, const DiscData& disc) {
  Statement insert(c.Handle(), "INSERT INTO [Discs] VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0);");
  insert.Bind(1, disc.DiscId)
      .Bind(2, FormatDecimal(disc.Weight))
      .Bind(3, FormatDecimal(disc.BaseColor.r))
      .Bind(4, FormatDecimal(disc.BaseColor.g))
      .Bind(5, FormatDecimal(disc.BaseColor.b))
      .Bind(6, disc.PlasticTypeId)
      .Bind(7, FormatDecimal(disc.Condition))
      .Bind(8, disc.MoldId)
      .Run();
}

void InsertPlayerDiscOn(Connection& c, int playerDiscId, int playerId, int discId) {
  // Positional as well: the two literals fill the fourth and fifth columns of a new row.
  Statement insert(c.Handle(), "INSERT INTO [PlayerDiscs] VALUES(?1, ?2, ?3, 1, 0);");
  insert.Bind(1, playerDiscId).Bind(2, playerId).Bind(3, discId).Run();
}

void DeleteDiscOn(Connection& c, const DiscData& disc) {
  Statement remove(c.Handle(), "DELETE FROM [Discs] WHERE Id = ?1;");
  remove.Bind(1, disc.DiscId).Run();
}

// Matches on DiscId, not PlayerDiscId, so every link row to this disc goes, whichever player holds
// it.
void DeletePlayerDiscOn(Connection& c, const DiscData& disc) {
  Statement remove(c.Handle(), "DELETE FROM [PlayerDiscs] WHERE DiscId = ?1;");
  remove.Bind(1, disc.DiscId).Run();
}

// Overwrites the whole record, not just what changed, so the caller must pass current values in
// all fields: a stale Money or XP would replace the stored one. A PlayerId with no row updates
// nothing, as this never inserts.
void SavePlayerDataOn(Connection& c, const PlayerData& p) {
  Statement update(c.Handle(),
                   "UPDATE [Players] SET Name = ?1, Power = ?2, Accuracy = ?3, Putting = ?4, XP = ?5, Money = ?6, "
                   "Handedness = ?7, PreferredThrowType = ?8 WHERE PlayerId = ?9;");
  update.Bind(1, p.Name)
      .Bind(2, p.Power)
      .Bind(3, p.Accuracy)
      .Bind(4, p.Putting)
      .Bind(5, p.XP)
      .Bind(6, p.Money)
      .Bind(7, p.Handedness)
      .Bind(8, p.PreferredThrow)
      .Bind(9, p.PlayerId)
      .Run();
}

void OpenCourseOn(Connection& c, int courseId) {
  Statement update(c.Handle(), "UPDATE [Courses] SET Open = 1 WHERE CourseId = ?1;");
  update.Bind(1, courseId).Run();
}

void OpenBiomeOn(Connection& c, int biomeTypeId) {
  Statement update(c.Handle(), "UPDATE [Biomes] SET Open = 1 WHERE BiomeTypeId = ?1;");
  update.Bind(1, biomeTypeId).Run();
}

// Integer column that may be NULL in files whose later columns were added empty.
int IntOr(const Statement& row, const std::string& column, int fallback) {
  // The type is asked for by index, so the column is first found by name. HoleSeed as NULL gives
  // the caller's fallback of -1, while a stored 0 stays 0. A name that is not in the result falls
  // through to the lookup by name below.
  for (int i = 0; i < row.ColumnCount(); ++i)
    if (row.ColumnName(i) == column) return row.Type(i) == SQLITE_NULL ? fallback : row.Int(i);
  return row.Int(column);
}

// XP and coins: whatever the column holds, read within 0 .. INT64_MAX (SQLite itself clamps a
// huge REAL), so a damaged or edited value shows as a bound, never as a wrapped number.
int64_t Tally(const Statement& row, const std::string& column) {
  // Unlike IntOr, a column missing from the result gives 0. A stored -5 gives 0 as well, and 250
  // stays 250.
  for (int i = 0; i < row.ColumnCount(); ++i)
    if (row.ColumnName(i) == column) return row.Type(i) == SQLITE_NULL ? 0 : std::max<int64_t>(row.Int64(i), 0);
  return 0;
}

// Reads the column as text and parses it, so a damaged number costs one field and a warning
// instead of the whole list. The caller picks the fallback: GetPlayerDiscs takes 1 for Condition
// and 0 for the modifiers.
float Decimal(const Statement& row, const std::string& column, float fallback) {
  std::string text = row.Text(column);
  if (auto value = ParseDecimal(text)) return *value;
  Log::Warning("DataAccess: column " + column + " holds '" + text + "', which is not a number.");
  return fallback;
}

// The aliases are the names ReadMold looks up, so rename them in both places. The joins are inner:
// a mold whose type or manufacturer row is missing does not appear at all. The trailing space
// matters because the WHERE clause is appended directly.
const char* moldColumns =
    "SELECT m.MoldId AS MoldId, m.MoldName AS MoldName, m.MoldDescription AS MoldDescription, m.Speed AS Speed, "
    "m.Glide AS Glide, m.Turn AS Turn, m.Fade AS Fade, m.MoldTypeId AS MoldTypeId, m.ManufacturerId AS ManufacturerId, "
    "m.UnlockLevel AS UnlockLevel, t.Type AS Type, t.BaseValue AS BaseValue, f.ManufacturerName AS ManufacturerName "
    "FROM [Molds] m JOIN [MoldTypes] t ON m.MoldTypeId = t.Id "
    "JOIN [Manufacturers] f ON m.ManufacturerId = f.ManufacturerId ";

MoldData ReadMold(const Statement& row) {
  MoldData mold;
  mold.MoldId = row.Int("MoldId");
  mold.MoldName = row.Text("MoldName");
  mold.MoldDescription = row.Text("MoldDescription");
  mold.Speed = row.Int("Speed");
  mold.Glide = row.Int("Glide");
  mold.Turn = row.Int("Turn");
  mold.Fade = row.Int("Fade");
  mold.MoldTypeId = row.Int("MoldTypeId");
  mold.MoldType = row.Text("Type");
  mold.ManufacturerId = row.Int("ManufacturerId");
  mold.ManufacturerName = row.Text("ManufacturerName");
  mold.BaseValue = row.Int("BaseValue");
  mold.UnlockLevel = row.Int("UnlockLevel");
  return mold;
}

// A null level means no limit on the unlock level. The match is case-sensitive, and an empty
// moldName filters nothing out because instr finds it at position 1.
std::vector<MoldData> QueryMolds(const char* operation, const std::string& moldName, const int* level) {
  return WithConnection(operation, [&](Connection& c) {
    // instr, not LIKE: the name filter is plain text, never a pattern.
    std::string sql = std::string(moldColumns) + "WHERE instr(m.MoldName, ?1) > 0";
    if (level) sql += " AND m.UnlockLevel <= ?2";
    sql += " ORDER BY m.rowid;";
    Statement query(c.Handle(), sql);
    query.Bind(1, moldName);
    // Bound under the same condition that put ?2 into the text, since a parameter the statement
    // does not have cannot be bound.
    if (level) query.Bind(2, *level);
    std::vector<MoldData> molds;
    while (query.Step()) molds.push_back(ReadMold(query));
    return molds;
  });
}

// Holds the aggregate count(h.HoleId), so each user must append GROUP BY c.CourseId or all courses
// fold into one row. The joins are inner: a course without holes or without a configuration row is
// not returned. HoleCount relies on one configuration row per course; with 18 holes and two such
// rows it would be 36.
const char* courseColumns =
    "SELECT c.CourseId AS CourseId, c.CourseName AS CourseName, c.BiomeTypeId AS BiomeTypeId, "
    "c.CourseSeed AS CourseSeed, c.DayPassCost AS DayPassCost, c.SeasonPassCost AS SeasonPassCost, c.Open AS Open, "
    "c.SequenceNumber AS SequenceNumber, cc.TeeRedOpen AS TeeRedOpen, cc.TeeWhiteOpen AS TeeWhiteOpen, "
    "cc.TeeBlueOpen AS TeeBlueOpen, cc.TeeGoldOpen AS TeeGoldOpen, cc.BasketRedOpen AS BasketRedOpen, "
    "cc.BasketWhiteOpen AS BasketWhiteOpen, cc.BasketBlueOpen AS BasketBlueOpen, "
    "cc.BasketGoldOpen AS BasketGoldOpen, count(h.HoleId) AS HoleCount "
    "FROM [Courses] c JOIN [CourseConfiguration] cc ON c.CourseId = cc.CourseId "
    "JOIN [Holes] h ON c.CourseId = h.CourseId ";

// Leaves Holes unfilled; only GetCourse goes on to load them.
Course ReadCourse(const Statement& row) {
  Course course;
  course.CourseId = row.Int("CourseId");
  course.CourseName = row.Text("CourseName");
  course.BiomeTypeId = row.Int("BiomeTypeId");
  course.CourseSeed = row.Int("CourseSeed");
  course.DayPassCost = row.Int("DayPassCost");
  course.SeasonPassCost = row.Int("SeasonPassCost");
  course.Open = row.Int("Open") != 0;
  course.HoleCount = row.Int("HoleCount");
  course.SequenceNumber = row.Int("SequenceNumber");
  course.TeeRedOpen = row.Int("TeeRedOpen") != 0;
  course.TeeWhiteOpen = row.Int("TeeWhiteOpen") != 0;
  course.TeeBlueOpen = row.Int("TeeBlueOpen") != 0;
  course.TeeGoldOpen = row.Int("TeeGoldOpen") != 0;
  course.BasketRedOpen = row.Int("BasketRedOpen") != 0;
  course.BasketWhiteOpen = row.Int("BasketWhiteOpen") != 0;
  course.BasketBlueOpen = row.Int("BasketBlueOpen") != 0;
  course.BasketGoldOpen = row.Int("BasketGoldOpen") != 0;
  return course;
}

std::vector<BiomeData> QueryBiomes(const char* operation, bool realOnly) {
  return WithConnection(operation, [&](Connection& c) {
    // Equal sequence numbers keep table order, so "Random" stays ahead of "Wooded Hills".
    std::string sql = "SELECT BiomeTypeId, Open, SequenceNumber FROM [Biomes] WHERE Active = 1";
    // The filter is on BiomeId, a different column from the BiomeTypeId that is returned. Rows
    // with a negative BiomeId are left out of the real biomes.
    if (realOnly) sql += " AND BiomeId >= 0";
    sql += " ORDER BY SequenceNumber ASC, rowid ASC;";
    Statement query(c.Handle(), sql);
    std::vector<BiomeData> biomes;
    while (query.Step()) {
      BiomeData biome;
      biome.BiomeTypeId = query.Int("BiomeTypeId");
      biome.Open = query.Int("Open") != 0;
      biome.SequenceNumber = query.Int("SequenceNumber");
      biomes.push_back(biome);
    }
    return biomes;
  });
}

// Column names come from this fixed table only, never from the caller's text.
const char* ColourColumn(const char* prefix, int colour) {
  static const char* tee[] = {"TeeRedOpen", "TeeWhiteOpen", "TeeBlueOpen", "TeeGoldOpen"};
  static const char* basket[] = {"BasketRedOpen", "BasketWhiteOpen", "BasketBlueOpen", "BasketGoldOpen"};
  // The check comes before the lookup because colour indexes the arrays directly. The prefix
  // serves twice: its first letter picks the array, and the whole word goes into the message. With
  // "Tee" and 2 the result is TeeBlueOpen; 4 throws.
  if (colour < 0 || colour > 3) throw Error(std::string("No such ") + prefix + " colour: " + std::to_string(colour));
  return prefix[0] == 'T' ? tee[colour] : basket[colour];
}

// Looks the column up outside WithConnection, so it logs a bad colour itself in the same form. The
// error then appears once under the operation's name, and the database is not touched.
const char* CheckedColourColumn(const char* operation, const char* prefix, int colour) {
  try {
    return ColourColumn(prefix, colour);
  } catch (const std::exception& e) {
    Log::Error(std::string("DataAccess.") + operation + ": " + e.what());
    throw;
  }
}

void OpenColourOn(Connection& c, const char* column, int courseId) {
  Statement update(c.Handle(),
                   std::string("UPDATE [CourseConfiguration] SET [") + column + "] = 1 WHERE CourseId = ?1;");
  update.Bind(1, courseId).Run();
}

void OpenColour(const char* operation, const char* prefix, int courseId, int colour) {
  const char* column = CheckedColourColumn(operation, prefix, colour);
  WithConnection(operation, [&](Connection& c) { OpenColourOn(c, column, courseId); });
}

// An unlock bought with coins: the unlock and the player's record in one transaction.
void BuyColour(const char* operation, const char* prefix, int courseId, int colour, const PlayerData& player) {
  // Resolved first, so that a bad colour throws before a transaction is begun.
  const char* column = CheckedColourColumn(operation, prefix, colour);
  WithConnection(operation, [&](Connection& c) {
    InTransaction(c, [&] {
      OpenColourOn(c, column, courseId);
      SavePlayerDataOn(c, player);
    });
  });
}

}  // namespace

DataAccess::WriteBatch::WriteBatch(const char* what) : what(what) {
  // A batch created while another is open takes no part: it never sets outer, so its Commit and
  // destructor return at once. The outermost batch alone decides whether the writes stay.
  if (shared.batch) return;
  try {
    // The flag is set only after Begin has succeeded. Set earlier, a failed Begin would leave
    // later calls believing a transaction is open, and SharedConnection would hand out the
    // connection unchecked.
    SharedConnection().Begin();
    shared.batch = true;
    outer = true;
  } catch (const std::exception& e) {
    Log::Error(std::string("DataAccess.") + what + ": " + e.what());
    throw;
  }
}

DataAccess::WriteBatch::~WriteBatch() {
  if (!outer) return;
  // Leaving the scope without a successful Commit, for example through an exception, undoes all
  // writes made in the batch. The flag is cleared after the rollback, and from then on
  // SharedConnection checks path, key and file again.
  if (!done) shared.connection->Rollback();
  shared.batch = false;
}

void DataAccess::WriteBatch::Commit() {
  if (!outer || done) return;
  try {
    shared.connection->Commit();
    // Reached only when Commit did not throw, so after a failed commit the destructor still rolls
    // back. shared.batch stays set until the destructor runs, so CloseConnection throws even
    // between Commit and the end of the batch's scope.
    done = true;
  } catch (const std::exception& e) {
    Log::Error(std::string("DataAccess.") + what + ": " + e.what());
    throw;
  }
}

// Not final: the next operation opens the database again. Call it before the file is moved or
// replaced, and outside any WriteBatch.
void DataAccess::CloseConnection() {
  if (shared.batch) throw Error("the database cannot be closed in the middle of a write");
  CloseShared();
}

std::string DataAccess::GetDatabaseVersion() {
  return WithConnection("GetDatabaseVersion", [](Connection& c) {
    Statement query(c.Handle(), "SELECT Version FROM Version ");
    // With several rows the last one read wins; with none the result is an empty string.
    std::string version;
    while (query.Step()) version = query.Text(0);
    return version;
  });
}

std::vector<MoldData> DataAccess::GetMolds(const std::string& moldName) {
  return QueryMolds("GetMolds", moldName, nullptr);
}

std::vector<MoldData> DataAccess::GetUnlockedMolds(const std::string& moldName, int level) {
  // The pointer to the parameter is good for as long as QueryMolds runs, and the query is finished
  // when it returns.
  return QueryMolds("GetUnlockedMolds", moldName, &level);
}

// Plastics come out by unlock level, and those of equal level in table order. A modifier that
// cannot be read becomes 0 and is logged.
std::vector<PlasticTypeData> DataAccess::GetPlasticTypes() {
  return WithConnection("GetPlasticTypes", [](Connection& c) {
    Statement query(c.Handle(),
                    "SELECT PlasticTypeId, PlasticTypeDescription, ValueModifier, StabilityModifier, WearModifier, "
                    "DistanceModifier, UnlockLevel FROM [PlasticTypes] ORDER BY UnlockLevel ASC, rowid ASC;");
    std::vector<PlasticTypeData> plastics;
    while (query.Step()) {
      PlasticTypeData p;
      p.PlasticTypeId = query.Int("PlasticTypeId");
      p.PlasticType = query.Text("PlasticTypeDescription");
      p.ValueModifier = Decimal(query, "ValueModifier", 0);
      p.StabilityModifier = Decimal(query, "StabilityModifier", 0);
      p.WearModifier = Decimal(query, "WearModifier", 0);
      p.DistanceModifier = Decimal(query, "DistanceModifier", 0);
      p.UnlockLevel = query.Int("UnlockLevel");
      plastics.push_back(p);
    }
    return plastics;
  });
}

// Lists the discs of player 1, the only player this method reads. All joins are inner, so a disc
// whose mold, plastic, mold type or manufacturer row is missing is left out. The aliases must
// match the names read in the loop.
std::vector<DiscData> DataAccess::GetPlayerDiscs(const std::string& moldName) {
  return WithConnection("GetPlayerDiscs", [&](Connection& c) {
    Statement query(
        c.Handle(),
        "SELECT d.Id AS DiscId, pd.PlayerDiscId AS PlayerDiscId, pd.Favorite AS Favorite, d.Weight AS Weight, "
        "d.ColorR AS ColorR, d.ColorG AS ColorG, d.ColorB AS ColorB, d.Condition AS Condition, "
        "m.MoldId AS MoldId, m.MoldName AS MoldName, m.MoldDescription AS MoldDescription, m.Speed AS Speed, "
        "m.Glide AS Glide, m.Turn AS Turn, m.Fade AS Fade, m.MoldTypeId AS MoldTypeId, "
        "m.ManufacturerId AS ManufacturerId, f.ManufacturerName AS ManufacturerName, t.Type AS Type, "
        "t.BaseValue AS BaseValue, p.PlasticTypeId AS PlasticTypeId, p.PlasticTypeDescription AS PlasticType, "
        "p.ValueModifier AS ValueModifier, p.StabilityModifier AS StabilityModifier, "
        "p.WearModifier AS WearModifier, p.DistanceModifier AS DistanceModifier "
        "FROM [PlayerDiscs] pd JOIN [Discs] d ON pd.DiscId = d.Id JOIN [Molds] m ON d.MoldId = m.MoldId "
        "JOIN [PlasticTypes] p ON d.PlasticTypeId = p.PlasticTypeId JOIN [MoldTypes] t ON m.MoldTypeId = t.Id "
        "JOIN [Manufacturers] f ON m.ManufacturerId = f.ManufacturerId "
        "WHERE pd.PlayerId = 1 AND instr(m.MoldName, ?1) > 0 ORDER BY pd.rowid;");
    query.Bind(1, moldName);
    std::vector<DiscData> discs;
    while (query.Step()) {
      DiscData d;
      d.DiscId = query.Int("DiscId");
      d.PlayerDiscId = query.Int("PlayerDiscId");
      d.MoldId = query.Int("MoldId");
      d.MoldName = query.Text("MoldName");
      d.Description = query.Text("MoldDescription");
      d.Speed = query.Int("Speed");
      d.Glide = query.Int("Glide");
      d.Turn = query.Int("Turn");
      d.Fade = query.Int("Fade");
      d.MoldTypeId = query.Int("MoldTypeId");
      d.MoldType = query.Text("Type");
      d.ManufacturerId = query.Int("ManufacturerId");
      d.ManufacturerName = query.Text("ManufacturerName");
      d.BaseValue = query.Int("BaseValue");
      d.PlasticTypeId = query.Int("PlasticTypeId");
      d.PlasticType = query.Text("PlasticType");
      d.PlasticValueModifier = Decimal(query, "ValueModifier", 0);
      d.PlasticStabilityModifier = Decimal(query, "StabilityModifier", 0);
      d.PlasticWearModifier = Decimal(query, "WearModifier", 0);
      d.PlasticDistanceModifier = Decimal(query, "DistanceModifier", 0);
      d.Weight = Decimal(query, "Weight", 0);
      // The one fallback here that is not 0: a Condition that cannot be read counts as 1.
      d.Condition = Decimal(query, "Condition", 1);
      // Alpha is fixed at 1 because the table holds only red, green and blue.
      d.BaseColor = vec4(Decimal(query, "ColorR", 0), Decimal(query, "ColorG", 0), Decimal(query, "ColorB", 0), 1);
      // This is the flag in PlayerDiscs, the one SavePlayerDisc writes. The Favorite column of
      // Discs, which SaveDisc writes, is not part of this query.
      d.Favorite = query.Int("Favorite") != 0;
      discs.push_back(d);
    }
    return discs;
  });
}

int DataAccess::GetPlayerDiscCount() { return CountOf("GetPlayerDiscCount", playerDiscCountSql); }

int DataAccess::GetDiscCount() { return CountOf("GetDiscCount", discCountSql); }

// The count is an argument, so it runs as a complete operation before NextId starts its own.
int DataAccess::GetNextDiscId() { return NextId("GetNextDiscId", GetDiscCount(), discMaxSql); }

int DataAccess::GetNextPlayerDiscId() { return NextId("GetNextPlayerDiscId", GetPlayerDiscCount(), playerDiscMaxSql); }

int DataAccess::InsertDisc(DiscData& disc) {
  // A DiscId of -1 means that none has been given yet. The new id goes into the caller's record
  // before the insert runs, while BuyDisc sets it only after success.
  if (disc.DiscId == -1) disc.DiscId = GetNextDiscId();
  WithConnection("InsertDisc", [&](Connection& c) { InsertDiscOn(c, disc); });
  return disc.DiscId;
}

// The disc must already carry its stored id, so InsertDisc comes first. The return value is 0, not
// the new PlayerDiscId.
int DataAccess::InsertPlayerDisc(const DiscData& disc, int playerId) {
  int id = GetNextPlayerDiscId();
  WithConnection("InsertPlayerDisc", [&](Connection& c) { InsertPlayerDiscOn(c, id, playerId, disc.DiscId); });
  return 0;
}

// Stores the disc, its link to the player and the player's record in one transaction, so coins
// cannot be spent without the disc arriving. No price is worked out here: player is saved as given
// and must already carry the reduced Money.
int DataAccess::BuyDisc(DiscData& disc, int playerId, const PlayerData& player) {
  int discId = WithConnection("BuyDisc", [&](Connection& c) {
    int id = disc.DiscId;
    InTransaction(c, [&] {
      // The ids are read inside the transaction that takes them.
      if (id == -1) id = NextIdOn(c, discCountSql, discMaxSql);
      // The insert works on a copy, so the caller's disc stays untouched while the transaction can
      // still fail.
      DiscData stored = disc;
      stored.DiscId = id;
      InsertDiscOn(c, stored);
      InsertPlayerDiscOn(c, NextIdOn(c, playerDiscCountSql, playerDiscMaxSql), playerId, id);
      SavePlayerDataOn(c, player);
    });
    return id;
  });
  // Reached only when the transaction went through. After a failure the caller's disc still has
  // -1, and a second try picks a new id.
  disc.DiscId = discId;
  return discId;
}

// The link row goes before the disc it points to, and both go in one transaction, so neither is
// left without the other. The second argument is not used.
void DataAccess::TrashDisc(const DiscData& disc, int) {
  WithConnection("TrashDisc", [&](Connection& c) {
    InTransaction(c, [&] {
      DeletePlayerDiscOn(c, disc);
      DeleteDiscOn(c, disc);
    });
  });
}

// Opens the course and its biome together with the player's record. The biome is updated whether
// or not it was open already, which changes nothing in the second case.
void DataAccess::BuyCourse(int courseId, int biomeTypeId, const PlayerData& player) {
  WithConnection("BuyCourse", [&](Connection& c) {
    InTransaction(c, [&] {
      OpenCourseOn(c, courseId);
      OpenBiomeOn(c, biomeTypeId);
      SavePlayerDataOn(c, player);
    });
  });
}

void DataAccess::BuyTee(int courseId, int teeLength, const PlayerData& player) {
  // The "T" of the prefix selects the tee columns. teeLength must be 0 to 3, for red, white, blue
  // and gold in that order; other values throw.
  BuyColour("BuyTee", "Tee", courseId, teeLength, player);
}

void DataAccess::BuyBasket(int courseId, int basketLength, const PlayerData& player) {
  BuyColour("BuyBasket", "Basket", courseId, basketLength, player);
}

// Writes only what changes after a disc is made, its Condition and Favorite. Weight, colour, mold
// and plastic stay as InsertDiscOn stored them.
void DataAccess::SaveDisc(const DiscData& disc) {
  WithConnection("SaveDisc", [&](Connection& c) {
    Statement update(c.Handle(), "UPDATE [Discs] SET Condition = ?1, Favorite = ?2 WHERE Id = ?3;");
    update.Bind(1, FormatDecimal(disc.Condition)).Bind(2, disc.Favorite ? 1 : 0).Bind(3, disc.DiscId).Run();
  });
}

void DataAccess::SavePlayerDisc(const DiscData& disc) {
  WithConnection("SavePlayerDisc", [&](Connection& c) {
    Statement update(c.Handle(), "UPDATE [PlayerDiscs] SET Favorite = ?1 WHERE PlayerDiscId = ?2;");
    update.Bind(1, disc.Favorite ? 1 : 0).Bind(2, disc.PlayerDiscId).Run();
  });
}

int DataAccess::DeleteDisc(const DiscData& disc) {
  WithConnection("DeleteDisc", [&](Connection& c) { DeleteDiscOn(c, disc); });
  return 0;
}

int DataAccess::DeletePlayerDisc(const DiscData& disc, int) {
  WithConnection("DeletePlayerDisc", [&](Connection& c) { DeletePlayerDiscOn(c, disc); });
  return 0;
}

// Returns active courses only, and without their hole lists: HoleCount is filled, Holes is not.
// Courses with equal sequence numbers keep table order.
std::vector<Course> DataAccess::GetCourses() {
  return WithConnection("GetCourses", [](Connection& c) {
    Statement query(c.Handle(),
                    std::string(courseColumns) +
                        "WHERE c.Active = 1 GROUP BY c.CourseId ORDER BY c.SequenceNumber ASC, c.rowid ASC;");
    std::vector<Course> courses;
    while (query.Step()) courses.push_back(ReadCourse(query));
    return courses;
  });
}

// Unlike GetCourses this does not ask for Active, so an inactive course can still be loaded by id.
// An unknown id gives a default Course rather than an error.
Course DataAccess::GetCourse(int courseId) {
  bool found = false;
  Course course = WithConnection("GetCourse", [&](Connection& c) {
    Statement query(c.Handle(), std::string(courseColumns) + "WHERE c.CourseId = ?1 GROUP BY c.CourseId;");
    query.Bind(1, courseId);
    Course result;
    if (query.Step()) {
      found = true;
      result = ReadCourse(query);
    }
    return result;
  });
  // Asked for after the first operation has ended, so a failure in GetHoles is logged once, under
  // its own name. When no course was found the second query is spared.
  if (found) course.Holes = GetHoles(courseId);
  return course;
}

std::vector<Hole> DataAccess::GetHoles(int courseId) {
  return WithConnection("GetHoles", [&](Connection& c) {
    Statement query(
        c.Handle(),
        "SELECT HoleId, HoleName, SequenceNumber, HoleSeed FROM [Holes] WHERE CourseId = ?1 ORDER BY rowid;");
    query.Bind(1, courseId);
    std::vector<Hole> holes;
    while (query.Step()) {
      Hole hole;
      hole.HoleId = query.Int("HoleId");
      hole.CourseId = courseId;
      hole.HoleName = query.Text("HoleName");
      // The hole's number comes from SequenceNumber, while the list itself is in table order, so
      // an index into the list need not equal HoleNumber - 1.
      hole.HoleNumber = query.Int("SequenceNumber");
      hole.HoleSeed = IntOr(query, "HoleSeed", -1);
      holes.push_back(hole);
    }
    return holes;
  });
}

std::vector<BiomeData> DataAccess::GetBiomes() { return QueryBiomes("GetBiomes", false); }

std::vector<BiomeData> DataAccess::GetRealBiomes() { return QueryBiomes("GetRealBiomes", true); }

// Only opens the course; the player's record is not written. BuyCourse is the one that saves both
// together.
void DataAccess::PurchaseCourse(int courseId) {
  WithConnection("PurchaseCourse", [&](Connection& c) { OpenCourseOn(c, courseId); });
}

void DataAccess::PurchaseBiome(int biomeTypeId) {
  WithConnection("PurchaseBiome", [&](Connection& c) { OpenBiomeOn(c, biomeTypeId); });
}

// The enum's numeric value picks the column, so its values must run from 0 to 3 in the order of
// the array in ColourColumn.
void DataAccess::PurchaseTee(int courseId, TeeLength teeLength) { PurchaseTee(courseId, static_cast<int>(teeLength)); }
void DataAccess::PurchaseTee(int courseId, int teeLength) { OpenColour("PurchaseTee", "Tee", courseId, teeLength); }
void DataAccess::PurchaseBasket(int courseId, BasketLength basketLength) {
  PurchaseBasket(courseId, static_cast<int>(basketLength));
}
void DataAccess::PurchaseBasket(int courseId, int basketLength) {
  OpenColour("PurchaseBasket", "Basket", courseId, basketLength);
}

// Finds the lowest score among finished rounds of this course with this pair of tee and basket
// lengths, and returns -1 when there is none. The grouping yields one score per RoundId.
int DataAccess::GetCourseStatisticsSummary(int courseId, int teeLength, int basketLength) {
  return WithConnection("GetCourseStatisticsSummary", [&](Connection& c) {
    // Completed rounds only: a round in progress still holds its placeholder score of 999.
    Statement query(c.Handle(),
                    "SELECT RoundId, min(RoundScore) AS Score FROM [Rounds] WHERE CourseId = ?1 AND TeeLength = ?2 "
                    "AND BasketLength = ?3 AND RoundStatus = 1 AND RoundId <> -1 GROUP BY RoundId;");
    query.Bind(1, courseId).Bind(2, teeLength).Bind(3, basketLength);
    int best = -1;
    while (query.Step()) {
      int score = query.Int("Score");
      // -1 stands for nothing seen yet, so the first score is taken as it is. Scores 58, 54 and 61
      // leave best at 58, 54 and 54.
      if (best == -1 || score < best) best = score;
    }
    return best;
  });
}

int DataAccess::GetRoundCount() { return CountOf("GetRoundCount", "SELECT count(*) FROM [Rounds];"); }

int DataAccess::GetNextRoundId() {
  // With only the sentinel round -1 stored, the first real round gets id 0.
  return NextIdByMax("GetNextRoundId", "Rounds", "RoundId");
}

// The round must carry its id already, usually taken from GetNextRoundId. As the columns are not
// named, the eleven values must follow the table's order. The y of the two-part position goes to
// the column that UpdateRoundOn calls CurrentPositionZ.
int DataAccess::InsertRound(const RoundData& round) {
  WithConnection("InsertRound", [&](Connection& c) {
    Statement insert(c.Handle(), "INSERT INTO [Rounds] VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11);");
    insert.Bind(1, round.RoundId)
        .Bind(2, round.CourseId)
        .Bind(3, round.RoundStatus)
        .Bind(4, round.RoundScore)
        .Bind(5, round.CurrentTeeLength)
        .Bind(6, round.CurrentBasketLength)
        .Bind(7, round.HoleThrows)
        .Bind(8, FormatDecimal(round.CurrentPosition.x))
        .Bind(9, FormatDecimal(round.CurrentPosition.y))
        .Bind(10, round.CourseCode)
        .Bind(11, 0)  // not posted yet
        .Run();
  });
  return 0;
}

namespace {
// The parameter numbers are explicit, so ?6 in the WHERE clause may stand after ?7 and ?8 in the
// text; bind by number, not by place. CourseId, CourseCode and Posted are not written, so they
// keep the values they had.
void UpdateRoundOn(Connection& c, const RoundData& round) {
  Statement update(c.Handle(),
                   "UPDATE [Rounds] SET RoundStatus = ?1, RoundScore = ?2, HoleThrows = ?3, CurrentPositionX = ?4, "
                   "CurrentPositionZ = ?5, TeeLength = ?7, BasketLength = ?8 WHERE RoundId = ?6;");
  // The lengths are written too: a code round plays each hole at that hole's own.
  update.Bind(1, round.RoundStatus)
      .Bind(2, round.RoundScore)
      .Bind(3, round.HoleThrows)
      .Bind(4, FormatDecimal(round.CurrentPosition.x))
      .Bind(5, FormatDecimal(round.CurrentPosition.y))
      .Bind(6, round.RoundId)
      .Bind(7, round.CurrentTeeLength)
      .Bind(8, round.CurrentBasketLength)
      .Run();
}

void InsertHoleResultOn(Connection& c, const HoleResult& holeResult) {
  // Four values in table order with no column names, so a new column in HoleResults needs a value
  // here too.
  Statement insert(c.Handle(), "INSERT INTO [HoleResults] VALUES(?1, ?2, ?3, ?4);");
  insert.Bind(1, holeResult.HoleResultId)
      .Bind(2, holeResult.RoundId)
      .Bind(3, holeResult.HoleNumber)
      .Bind(4, holeResult.Throws)
      .Run();
}
}  // namespace

int DataAccess::UpdateRound(const RoundData& round) {
  WithConnection("UpdateRound", [&](Connection& c) { UpdateRoundOn(c, round); });
  return 0;
}

int DataAccess::DiscardRound(const RoundData& round) {
  LogManager::Write("DiscardRound - " + round.ToString());
  // Id -1 is the sentinel round that keeps id allocation in step; a record without a round
  // must not take it (and the sentinel hole result) away.
  if (round.RoundId == -1) return 0;
  WithConnection("DiscardRound", [&](Connection& c) {
    // The hole results go first, then the round they belong to, in one transaction, so a failure
    // between the two does not leave results without their round.
    InTransaction(c, [&] {
      Statement results(c.Handle(), "DELETE FROM [HoleResults] WHERE RoundId = ?1;");
      results.Bind(1, round.RoundId).Run();
      Statement rounds(c.Handle(), "DELETE FROM [Rounds] WHERE RoundId = ?1;");
      rounds.Bind(1, round.RoundId).Run();
    });
  });
  return 0;
}

// Status 0 marks a round in progress. If several rows match, the last in table order is returned;
// if none does, the caller gets a default RoundData. RoundScore is not selected and keeps its
// default.
RoundData DataAccess::GetRoundInProgress() {
  return WithConnection("GetRoundInProgress", [](Connection& c) {
    Statement query(c.Handle(),
                    "SELECT RoundId, CourseId, RoundStatus, HoleThrows, TeeLength, BasketLength, CurrentPositionX, "
                    "CurrentPositionZ, CourseCode FROM [Rounds] WHERE RoundStatus = 0 AND RoundId <> -1 ORDER BY rowid;");
    RoundData round;
    while (query.Step()) {
      // Starts each row from defaults, so nothing carries over from the row before.
      round = RoundData();
      round.RoundId = query.Int("RoundId");
      round.CourseId = query.Int("CourseId");
      round.RoundStatus = query.Int("RoundStatus");
      round.HoleThrows = IntOr(query, "HoleThrows", 0);
      round.CurrentTeeLength = IntOr(query, "TeeLength", 1);
      round.CurrentBasketLength = IntOr(query, "BasketLength", 1);
      // A lie that is no number (a hand-edited or damaged file) is no place at all: the hole
      // then starts again from its tee, not from the terrain's corner.
      const float none = round.HoleThrows > 0 ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
      round.CurrentPosition =
          vec2(Decimal(query, "CurrentPositionX", none), Decimal(query, "CurrentPositionZ", none));
      // Index 8 is CourseCode, the ninth column of the SELECT, so move both together. NULL is
      // turned into an empty string here and not passed to Text.
      round.CourseCode = query.Type(8) == SQLITE_NULL ? std::string() : query.Text(8);
    }
    return round;
  });
}

// Results come in hole order, and two results for the same hole keep table order. The braces below
// fill HoleResult by position, so the order of its fields matters.
std::vector<HoleResult> DataAccess::GetHoleResults(int roundId) {
  return WithConnection("GetHoleResults", [&](Connection& c) {
    Statement query(c.Handle(),
                    "SELECT HoleResultId, RoundId, HoleNumber, Throws FROM [HoleResults] WHERE RoundId = ?1 "
                    "ORDER BY HoleNumber ASC, rowid ASC;");
    query.Bind(1, roundId);
    std::vector<HoleResult> results;
    while (query.Step())
      results.push_back(
          {query.Int("HoleResultId"), query.Int("RoundId"), query.Int("HoleNumber"), query.Int("Throws")});
    return results;
  });
}

int DataAccess::GetHoleResultCount() { return CountOf("GetHoleResultCount", "SELECT count(*) FROM [HoleResults];"); }

int DataAccess::GetNextHoleResultId() {
  // The same rule as for rounds: the largest id plus 1, so a table holding only id -1 gives 0.
  return NextIdByMax("GetNextHoleResultId", "HoleResults", "HoleResultId");
}

int DataAccess::InsertHoleResult(const HoleResult& holeResult) {
  WithConnection("InsertHoleResult", [&](Connection& c) { InsertHoleResultOn(c, holeResult); });
  return 0;
}

// Files a hole's result and the round's new state together. Done as two separate writes, a stop
// between them could leave the result stored while the round still stands at that hole, or the
// other way round.
void DataAccess::FileHoleResult(const HoleResult& holeResult, const RoundData& round) {
  WithConnection("FileHoleResult", [&](Connection& c) {
    InTransaction(c, [&] {
      InsertHoleResultOn(c, holeResult);
      UpdateRoundOn(c, round);
    });
  });
}

PlayerData DataAccess::GetPlayerData() {
  return WithConnection("GetPlayerData", [](Connection& c) {
    Statement query(c.Handle(),
                    "SELECT PlayerId, Name, Power, Accuracy, Putting, XP, Money, Handedness, PreferredThrowType "
                    "FROM [Players] WHERE PlayerId = 1;");
    // If player 1 has no row, this default record is what the caller gets, with no error to tell
    // the difference.
    PlayerData player;
    if (query.Step()) {
      player.PlayerId = query.Int("PlayerId");
      player.Name = query.Text("Name");
      player.Power = query.Int("Power");
      player.Accuracy = query.Int("Accuracy");
      player.Putting = IntOr(query, "Putting", 0);
      // XP and Money are read as 64-bit values through Tally, so a negative one shows as 0.
      player.XP = Tally(query, "XP");
      player.Money = Tally(query, "Money");
      player.Handedness = query.Int("Handedness");
      player.PreferredThrow = query.Int("PreferredThrowType");
    }
    return player;
  });
}

void DataAccess::SavePlayerData(const PlayerData& p) {
  WithConnection("SavePlayerData", [&](Connection& c) { SavePlayerDataOn(c, p); });
}

std::vector<StatisticsData> DataAccess::GetStatistics() {
  return WithConnection("GetStatistics", [](Connection& c) {
    Statement query(c.Handle(), "SELECT StatisticsName, StatisticsValue FROM [Statistics] ORDER BY rowid;");
    std::vector<StatisticsData> statistics;
    while (query.Step()) statistics.push_back({query.Text("StatisticsName"), query.Text("StatisticsValue")});
    return statistics;
  });
}

// Changes an existing row only; a name that is not in the table stores nothing, and the return
// value is 0 in that case too.
int DataAccess::SaveStatistic(const std::string& statisticName, const std::string& statisticValue) {
  WithConnection("SaveStatistic", [&](Connection& c) {
    Statement update(c.Handle(), "UPDATE [Statistics] SET StatisticsValue = ?1 WHERE StatisticsName = ?2;");
    update.Bind(1, statisticValue).Bind(2, statisticName).Run();
  });
  return 0;
}

std::optional<DataAccess::DailyResult> DataAccess::GetDailyResult(const std::string& day) {
  return WithConnection("GetDailyResult", [&](Connection& c) -> std::optional<DailyResult> {
    Statement query(c.Handle(), "SELECT [Day], [HoleCode], [Throws] FROM [DailyResults] WHERE [Day] = ?1;");
    query.Bind(1, day);
    // No row means the day has not been played, and the empty optional keeps that apart from a
    // result with 0 throws.
    if (!query.Step()) return std::nullopt;
    return DailyResult{query.Text("Day"), query.Text("HoleCode"), query.Int("Throws")};
  });
}

// Returns true when this result was stored and false when the day already had one.
bool DataAccess::SaveFirstDailyResult(const DailyResult& result) {
  return WithConnection("SaveFirstDailyResult", [&](Connection& c) {
    // One statement: a second finish of the day, even from a second game, never replaces the first.
    Statement insert(c.Handle(),
                     "INSERT INTO [DailyResults] ([Day], [HoleCode], [Throws]) SELECT ?1, ?2, ?3 "
                     "WHERE NOT EXISTS (SELECT 1 FROM [DailyResults] WHERE [Day] = ?1);");
    insert.Bind(1, result.Day).Bind(2, result.HoleCode).Bind(3, result.Throws).Run();
    // Counts the rows of the latest insert, update or delete on this connection, so it must be
    // read before any other write. It is 0 when the WHERE clause held the insert back.
    return sqlite3_changes(c.Handle()) > 0;
  });
}

std::vector<OptionData> DataAccess::GetOptions() {
  return WithConnection("GetOptions", [](Connection& c) {
    // Table order matters to OptionsManager::RefreshValues, which applies the rows in turn: if a
    // name occurs twice, the later row decides.
    Statement query(c.Handle(), "SELECT OptionName, OptionValue FROM [Options] ORDER BY rowid;");
    std::vector<OptionData> options;
    while (query.Step()) options.push_back({query.Text("OptionName"), query.Text("OptionValue")});
    return options;
  });
}

// Stores the value whether or not the option exists. The insert adds the row only if the name is
// missing, and the update then sets the value on every row of that name, so after a fresh insert
// it just writes the same value again.
void DataAccess::StoreOption(const std::string& optionName, const std::string& optionValue) {
  WithConnection("StoreOption", [&](Connection& c) {
    InTransaction(c, [&] {
      Statement add(c.Handle(),
                    "INSERT INTO [Options] (OptionName, OptionValue) SELECT ?1, ?2 "
                    "WHERE NOT EXISTS (SELECT 1 FROM [Options] WHERE OptionName = ?1);");
      add.Bind(1, optionName).Bind(2, optionValue).Run();
      Statement update(c.Handle(), "UPDATE [Options] SET OptionValue = ?2 WHERE OptionName = ?1;");
      update.Bind(1, optionName).Bind(2, optionValue).Run();
    });
  });
}

// Updates only, unlike StoreOption: an option without a row is not added, and nothing is reported.
int DataAccess::SaveOption(const std::string& optionName, const std::string& optionValue) {
  WithConnection("SaveOption", [&](Connection& c) {
    Statement update(c.Handle(), "UPDATE [Options] SET OptionValue = ?1 WHERE OptionName = ?2;");
    update.Bind(1, optionValue).Bind(2, optionName).Run();
  });
  return 0;
}

std::vector<DataAccess::MyCourse> DataAccess::GetMyCourses() {
  return WithConnection("GetMyCourses", [](Connection& c) {
    Statement query(c.Handle(),
                    "SELECT MyCourseId, CourseName, CourseCode FROM [MyCourses] ORDER BY SequenceNumber, rowid;");
    // The columns are read by position, so the SELECT's order must stay id, name, code.
    std::vector<MyCourse> courses;
    while (query.Step()) courses.push_back({query.Int(0), query.Text(1), query.Text(2)});
    return courses;
  });
}

// Returns the course's id and whether it was added by this call. The search and the insert share
// one transaction, so the id and sequence number are read where they are used.
std::pair<int, bool> DataAccess::AddMyCourse(const std::string& courseName, const std::string& courseCode) {
  return WithConnection("AddMyCourse", [&](Connection& c) {
    std::pair<int, bool> result{-1, false};
    InTransaction(c, [&] {
      Statement known(c.Handle(), "SELECT MyCourseId FROM [MyCourses] WHERE CourseCode = ?1 ORDER BY rowid LIMIT 1;");
      known.Bind(1, courseCode);
      if (known.Step()) {
        // A code that is already there gives back the existing id with false; its stored name is
        // left alone. The return below leaves only the inner lambda, so the transaction still ends
        // in the normal way.
        result = {known.Int(0), false};
        return;
      }
      // coalesce turns the NULL of an empty table into 0, so the first course gets id 1 and
      // sequence 1. With a largest id of 4 and a largest sequence of 6 the new row gets 5 and 7.
      // Deleting the course with the highest id frees that id for the next one.
      Statement next(c.Handle(), "SELECT coalesce(max(MyCourseId), 0) + 1, coalesce(max(SequenceNumber), 0) + 1 FROM [MyCourses];");
      // Aggregates without GROUP BY always yield one row, so the result needs no test.
      next.Step();
      const int id = next.Int(0), sequence = next.Int(1);
      Statement add(c.Handle(), "INSERT INTO [MyCourses] VALUES(?1, ?2, ?3, ?4);");
      add.Bind(1, id).Bind(2, courseName).Bind(3, courseCode).Bind(4, sequence).Run();
      result = {id, true};
    });
    return result;
  });
}

void DataAccess::DeleteMyCourse(int myCourseId) {
  WithConnection("DeleteMyCourse", [&](Connection& c) {
    Statement remove(c.Handle(), "DELETE FROM [MyCourses] WHERE MyCourseId = ?1;");
    remove.Bind(1, myCourseId).Run();
  });
}

DataAccess::CodeCourseBest DataAccess::GetCodeCourseBest(const std::string& courseCode) {
  return WithConnection("GetCodeCourseBest", [&](Connection& c) {
    // Finished rounds only: one in progress holds the placeholder score.
    Statement query(c.Handle(),
                    "SELECT count(*), min(RoundScore) FROM [Rounds] WHERE CourseCode = ?1 AND RoundStatus = 1 AND "
                    "RoundId <> -1;");
    query.Bind(1, courseCode);
    CodeCourseBest best;
    if (query.Step()) {
      best.Rounds = query.Int(0);
      // With no finished rounds min is NULL, so Best keeps its default and Rounds is 0; look at
      // Rounds before using Best.
      if (best.Rounds > 0) best.Best = query.Int(1);
    }
    return best;
  });
}

// Lists finished code rounds whose Posted is 0 or NULL, oldest row first. A NULL CourseCode fails
// the comparison and is left out.
std::vector<RoundData> DataAccess::GetUnpostedCodeRounds() {
  return WithConnection("GetUnpostedCodeRounds", [](Connection& c) {
    Statement query(c.Handle(),
                    "SELECT RoundId, CourseId, RoundScore, CourseCode FROM [Rounds] WHERE RoundStatus = 1 AND "
                    "RoundId <> -1 AND CourseCode <> '' AND coalesce(Posted, 0) = 0 ORDER BY rowid;");
    std::vector<RoundData> rounds;
    while (query.Step()) {
      RoundData round;
      round.RoundId = query.Int(0);
      round.CourseId = query.Int(1);
      // Set by hand because the query already requires status 1. The fields not selected, such as
      // position and lengths, stay at their defaults, so do not pass these records to UpdateRound.
      round.RoundStatus = 1;
      round.RoundScore = query.Int(2);
      round.CourseCode = query.Text(3);
      rounds.push_back(round);
    }
    return rounds;
  });
}

// Stores 1 for a posted round and 2 for a refused one. Both differ from 0, so
// GetUnpostedCodeRounds returns neither again and a refused round is not offered a second time.
void DataAccess::MarkRoundPosted(int roundId, bool refused) {
  WithConnection("MarkRoundPosted", [&](Connection& c) {
    Statement mark(c.Handle(), "UPDATE [Rounds] SET Posted = ?2 WHERE RoundId = ?1;");
    mark.Bind(1, roundId).Bind(2, refused ? 2 : 1).Run();
  });
}

}  // namespace kestrin

/*
 * Runs the database manager against real files in a private folder and checks what is left on disk
 * afterwards. Most tests follow one path: make a live file (a normal start, a file built at an old
 * version, or raw bytes), run the start-up or one manager call, then compare schema, rows, file
 * bytes and session log. The manager, the settings and the World are shared by the whole process,
 * so loops that try several cases reset the World or put the key back between them. Helper
 * connections sit in inner braces so that they close before the manager works on the file.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <map>

#include "DatabaseFixture.h"
#include "core/LogManager.h"

namespace kestrin::testing {
namespace {

// Expected form of one table, compared with what SQLite itself reports. The columns are pairs of
// name and declared type, and their order counts because the two vectors are compared element by
// element.
struct TableShape {
  const char* name;
  std::vector<std::pair<std::string, std::string>> columns;
  // Row count right after a first start, so it holds for a file nobody has played on; tests that
  // add rows turn this check off.
  int rows;
};

// The static local is built on the first call and shared afterwards. Its size is also the expected
// table count, so a step that adds a table needs an entry here, even one with 0 rows, or the count
// check fails.
const std::vector<TableShape>& LatestSchema() {
  static const std::vector<TableShape> tables = {
      {"Options", {{"OptionName", "TEXT"}, {"OptionValue", "TEXT"}}, 17},
      {"Biomes",
       {{"BiomeId", "INT"},
        {"BiomeName", "TEXT"},
        {"BiomeTypeId", "INT"},
        {"Open", "BOOL"},
        {"Active", "BOOL"},
        {"SequenceNumber", "INT"}},
       8},
      {"Courses",
       {{"CourseId", "INT"},
        {"CourseName", "TEXT"},
        {"BiomeTypeId", "INT"},
        {"CourseSeed", "INT"},
        {"DayPassCost", "INT"},
        {"SeasonPassCost", "INT"},
        {"Open", "BOOL"},
        {"Active", "BOOL"},
        {"SequenceNumber", "INT"}},
       7},
      {"CourseConfiguration",
       {{"CourseId", "INT"},
        {"TeeRedOpen", "BOOL"},
        {"TeeWhiteOpen", "BOOL"},
        {"TeeBlueOpen", "BOOL"},
        {"TeeGoldOpen", "BOOL"},
        {"BasketRedOpen", "BOOL"},
        {"BasketWhiteOpen", "BOOL"},
        {"BasketBlueOpen", "BOOL"},
        {"BasketGoldOpen", "BOOL"}},
       7},
      {"Holes",
       {{"HoleId", "INT"},
        {"HoleName", "VARCHAR (256)"},
        {"CourseId", "INT"},
        {"SequenceNumber", "INT"},
        {"HoleSeed", "INT"}},
       126},
      {"Manufacturers", {{"ManufacturerId", "INT"}, {"ManufacturerName", "TEXT"}}, 1},
      {"MoldTypes", {{"Id", "INT"}, {"Type", "TEXT"}, {"BaseValue", "INT"}}, 4},
      {"Molds",
       {{"MoldId", "INT"},
        {"MoldName", "TEXT"},
        {"MoldDescription", "TEXT"},
        {"Speed", "INT"},
        {"Glide", "INT"},
        {"Turn", "INT"},
        {"Fade", "INT"},
        {"MoldTypeId", "INT"},
        {"ManufacturerId", "INT"},
        {"UnlockLevel", "INT"}},
       34},
      {"PlasticTypes",
       {{"PlasticTypeId", "INT"},
        {"PlasticTypeDescription", "TEXT"},
        {"ValueModifier", "TEXT"},
        {"StabilityModifier", "TEXT"},
        {"WearModifier", "TEXT"},
        {"DistanceModifier", "TEXT"},
        {"UnlockLevel", "INT"}},
       3},
      {"Bags", {{"BagId", "INT"}, {"Name", "TEXT"}, {"ManufacturerId", "INT"}, {"Size", "INT"}}, 1},
      {"PlayerBags", {{"PlayerBagId", "INT"}, {"PlayerId", "INT"}, {"BagId", "INT"}}, 1},
      {"Discs",
       {{"Id", "INT"},
        {"Weight", "TEXT"},
        {"ColorR", "TEXT"},
        {"ColorG", "TEXT"},
        {"ColorB", "TEXT"},
        {"PlasticTypeId", "INT"},
        {"Condition", "TEXT"},
        {"MoldId", "INT"},
        {"Favorite", "INT"}},
       4},
      {"PlayerDiscs",
       {{"PlayerDiscId", "INT"}, {"PlayerId", "INT"}, {"DiscId", "INT"}, {"PlayerBagId", "INT"}, {"Favorite", "BOOL"}},
       4},
      {"Players",
       {{"PlayerId", "INT"},
        {"Name", "TEXT"},
        {"Power", "INT"},
        {"Accuracy", "INT"},
        {"Level", "INT"},
        {"XP", "INT"},
        {"AttributePoints", "INT"},
        {"Money", "INT"},
        {"Handedness", "INT"},
        {"PreferredThrowType", "INT"},
        {"Putting", "INT"}},
       1},
      {"Rounds",
       {{"RoundId", "INT"},
        {"CourseId", "INT"},
        {"RoundStatus", "INT"},
        {"RoundScore", "INT"},
        {"TeeLength", "INT"},
        {"BasketLength", "INT"},
        {"HoleThrows", "INT"},
        {"CurrentPositionX", "TEXT"},
        {"CurrentPositionZ", "TEXT"},
        {"CourseCode", "TEXT"},
        {"Posted", "INT"}},
       1},
      {"HoleResults", {{"HoleResultId", "INT"}, {"RoundId", "INT"}, {"HoleNumber", "INT"}, {"Throws", "INT"}}, 1},
      {"Statistics", {{"StatisticsName", "TEXT"}, {"StatisticsValue", "TEXT"}}, 11},
      {"Version", {{"Version", "TEXT"}}, 1},
      {"DailyResults", {{"Day", "TEXT"}, {"HoleCode", "TEXT"}, {"Throws", "INT"}}, 0},
      {"MyCourses", {{"MyCourseId", "INT"}, {"CourseName", "TEXT"}, {"CourseCode", "TEXT"}, {"SequenceNumber", "INT"}}, 0},
  };
  return tables;
}

// Fixture for the tests below. It adds a check of the whole schema, which reads through fresh
// connections to the live file and not through the manager's own state.
class DatabaseLifecycleTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    // Runs after the base set-up, which has by then pointed the data folder at this test's own
    // directory, where the session log is read back from.
    LogManager::Instance()->Touch();
  }

  // With seedRows, each table also holds the rows a fresh file has.
  void ExpectLatestSchema(bool seedRows = true) {
    Connection c(Live());
    // The comparison by name below cannot notice a surplus table; this count does.
    EXPECT_EQ(c.TableCount(), static_cast<int>(LatestSchema().size()));
    for (const TableShape& table : LatestSchema()) {
      // table_info gives one row per column in declared order and no rows for a table that does
      // not exist, so a missing table shows up as an empty list that differs from the expected
      // one.
      Statement info(c.Handle(), std::string("PRAGMA table_info([") + table.name + "]);");
      std::vector<std::pair<std::string, std::string>> columns;
      while (info.Step()) columns.emplace_back(info.Text("name"), info.Text("type"));
      EXPECT_EQ(columns, table.columns) << table.name;
      // Count opens a connection of its own for each table, beside the one held here.
      if (seedRows) EXPECT_EQ(Count(table.name), table.rows) << table.name;
    }
    // The version is written out and not taken from the chain, so adding a step means changing
    // this text together with the schema list above.
    EXPECT_EQ(Scalar("SELECT Version FROM Version;"), "2.3.0");
  }
};

// No template is written here, so the whole file has to come from the game's own statements.
TEST_F(DatabaseLifecycleTest, FirstStartBuildsTheLatestSchemaEnciphered) {
  Start();
  EXPECT_TRUE(Manager().Initialized);
  ExpectLatestSchema();
  EXPECT_FALSE(Manager().RecoveredFromBadFile);
  // Nothing of the build is left beside the live file.
  for (auto& entry : fs::directory_iterator(dir / "data")) {
    // The loop names what may be there instead of what may not, so a temporary file under an
    // unforeseen name fails too.
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "pwk.mzt" || name == "pwk.mzt-journal" || name == "kestrin_session_log.txt") << name;
  }

  // Enciphered at rest: no SQLite header, and another key reads nothing.
  auto bytes = ReadBytes(Live());
  // Has to stop the test when it fails, since the next check builds a string from the first 15
  // bytes.
  ASSERT_GT(bytes.size(), 16u);
  // A plain SQLite file begins with these 15 characters and a closing zero byte.
  EXPECT_NE(std::string(bytes.begin(), bytes.begin() + 15), "SQLite format 3");
  // The file was made under the test key; from here on a new connection is given a different one.
  Settings::Override("database_key", "0xffeeddccbbaa99887766554433221100");
  try {
    Connection other(Live());
    // The read belongs inside the try block: a wrong key may show at the first read and not yet at
    // the opening.
    other.TableCount();
    ADD_FAILURE() << "another key opened the file";
  } catch (const DatabaseError& e) {
    EXPECT_TRUE(e.NotADatabase());
  }
}

TEST_F(DatabaseLifecycleTest, SeedRowsOfAFreshFile) {
  Start();
  // Course 4's holes and course 5's are apart, and ids are unique across courses.
  EXPECT_EQ(Scalar("SELECT min(HoleId) || '-' || max(HoleId) FROM Holes WHERE CourseId = 4;"), "73-90");
  // With 18 holes to a course, course 4 starts at 4 * 18 + 1 = 73 and course 5 at 5 * 18 + 1 = 91;
  // seven courses end at 126.
  EXPECT_EQ(Scalar("SELECT min(HoleId) || '-' || max(HoleId) FROM Holes WHERE CourseId = 5;"), "91-108");
  EXPECT_EQ(Scalar("SELECT count(DISTINCT HoleId) FROM Holes;"), "126");
  // NULL is asked for separately because a comparison with -1 is never true for it.
  EXPECT_EQ(Scalar("SELECT count(*) FROM Holes WHERE HoleSeed = -1 OR HoleSeed IS NULL;"), "0");
  EXPECT_EQ(Scalar("SELECT HoleSeed FROM Holes WHERE HoleId = 91;"), "1219147056");
  EXPECT_EQ(Scalar("SELECT HoleSeed FROM Holes WHERE HoleId = 126;"), "217221840");
  EXPECT_EQ(Scalar("SELECT CourseName FROM Courses WHERE CourseId = 2;"), "Summer's Pass DGC");
  EXPECT_EQ(Scalar("SELECT CourseName FROM Courses WHERE CourseId = 6;"), "Drake's Run DGC");
  // Joins the ids of all open courses, so a second open course would change the text and not just
  // a count.
  EXPECT_EQ(Scalar("SELECT group_concat(CourseId) FROM Courses WHERE Open = 1;"), "0");
  EXPECT_EQ(Scalar("SELECT group_concat(BiomeId) FROM Biomes WHERE Open = 1;"), "-1,0");
  // The six other flags add up to 0 when all are closed. A NULL among them makes the sum NULL,
  // which drops the row and brings the count below 7.
  EXPECT_EQ(Scalar("SELECT count(*) FROM CourseConfiguration WHERE TeeWhiteOpen = 1 AND BasketWhiteOpen = 1 AND "
                   "TeeRedOpen + TeeBlueOpen + TeeGoldOpen + BasketRedOpen + BasketBlueOpen + BasketGoldOpen = 0;"),
            "7");
  EXPECT_EQ(Scalar("SELECT SeasonPassCost FROM Courses WHERE CourseId = 0;"), "10");
  // These columns are declared TEXT, so '1.0' comes back as written; stored as a number it could
  // lose its form.
  EXPECT_EQ(Scalar("SELECT group_concat(ValueModifier || '/' || WearModifier, ' ') FROM PlasticTypes;"),
            "0.8/1.0 1.1/0.6 1.3/0.4");
  // Compares the opening of the text, which contains an apostrophe that has to survive the quoting
  // in the SQL.
  EXPECT_EQ(Scalar("SELECT MoldDescription FROM Molds WHERE MoldId = 11;").substr(0, 42),
            "For long turnover shots where you don't wa");
  EXPECT_EQ(Scalar("SELECT count(*) FROM PlayerDiscs WHERE Favorite = 1;"), "4");
  EXPECT_EQ(Scalar("SELECT XP || ',' || Putting FROM Players;"), "24,0");
  EXPECT_EQ(Scalar("SELECT RoundId || ',' || HoleThrows || ',' || CurrentPositionX FROM Rounds;"), "-1,0,0.0");
  auto userId = Guid::Parse(Scalar("SELECT OptionValue FROM Options WHERE OptionName = 'USER_ID';"));
  // Stops here if the text is no Guid, because the next line dereferences the optional.
  ASSERT_TRUE(userId.has_value());
  EXPECT_FALSE(userId->IsEmpty());
}

TEST_F(DatabaseLifecycleTest, TemplateIsCopiedThroughATemporaryName) {
  // A keyed template with one table; the rebuild replaces its content.
  {
    // Made with the key the game will use. The connection closes at the brace, before the start
    // copies the file.
    Connection t((dir / "assets" / "pwk.mzt").string(), Connection::Mode::CreateFile);
    t.Execute("CREATE TABLE Leftover (x INT);");
  }
  Start();
  // The Leftover table would raise the table count from 20 to 21 if any of the template's content
  // stayed.
  ExpectLatestSchema();
  // The copy goes through a name containing .copying, and none may remain after the start.
  EXPECT_TRUE(DataFiles(".copying").empty());
}

TEST_F(DatabaseLifecycleTest, OlderFilesWalkTheChainStepByStep) {
  // Starts part of the way along the chain, so the log must show the later steps and not the one
  // the file already has.
  BuildAt("0.8.0");
  Start();
  ExpectLatestSchema();
  std::string log = SessionLog();
  // Position of the step found before. It moves forward in the loop, so the messages must appear
  // in the log in the order of the list.
  size_t last = 0;
  for (const char* step : {"0.8.0a", "0.8.1", "1.0.0", "2.0.2", "2.1.0", "2.2.0", "2.3.0"}) {
    // The closing dot belongs to the search: without it, a search for one version would also match
    // a longer name that begins the same way.
    size_t at = log.find(std::string("Updating database to version ") + step + ".");
    ASSERT_NE(at, std::string::npos) << step;
    EXPECT_GT(at, last) << step;
    last = at;
  }
  // The dot keeps the line for 0.8.0a from matching. What is ruled out is a repeat of the step the
  // file was built at.
  EXPECT_EQ(log.find("version 0.8.0."), std::string::npos);
}

TEST_F(DatabaseLifecycleTest, HolesOfCourseFourAndFiveComeApart) {
  BuildAt("0.7.0");
  // In the old numbering both courses used ids 73 to 90, so 18 ids stand for 36 rows.
  EXPECT_EQ(Scalar("SELECT count(*) FROM Holes WHERE HoleId BETWEEN 73 AND 90;"), "36");
  Start();
  EXPECT_EQ(Scalar("SELECT count(*) FROM Holes WHERE CourseId = 4 AND HoleId BETWEEN 73 AND 90;"), "18");
  EXPECT_EQ(Scalar("SELECT count(*) FROM Holes WHERE CourseId = 5 AND HoleId BETWEEN 91 AND 108;"), "18");
  // The third count shows that no other rows are left in the old range: the 36 of before are down
  // to course 4's 18.
  EXPECT_EQ(Scalar("SELECT count(*) FROM Holes WHERE HoleId BETWEEN 73 AND 90;"), "18");
  struct Seed {
    int holeId;
    const char* courseAndSeed;
  };
  // Samples the ends of both ranges and one hole in the middle of course 5. Course and seed are
  // checked as one text, so a hole that got the right id but kept another hole's seed fails.
  for (Seed s :
       {Seed{73, "4:568503232"}, {90, "4:409034112"}, {91, "5:1219147056"}, {100, "5:185629408"}, {108, "5:204414240"}})
    EXPECT_EQ(Scalar("SELECT CourseId || ':' || HoleSeed FROM Holes WHERE HoleId = " + std::to_string(s.holeId) + ";"),
              s.courseAndSeed);
}

TEST_F(DatabaseLifecycleTest, LatestFileIsLeftUntouched) {
  Start();
  // A value that differs from the seeded one makes this a played file, so a silent rebuild would
  // change its bytes.
  DataAccess::SaveStatistic("THROWS_OB", "7");
  auto before = ReadBytes(Live());
  Start();
  // Comparing the whole file also catches a rewrite that ends with the same rows.
  EXPECT_EQ(ReadBytes(Live()), before);
  EXPECT_TRUE(DataFiles("backup").empty());
}

TEST_F(DatabaseLifecycleTest, UnknownVersionResetsToTheLatestAndKeepsTheOldFile) {
  Start();
  DataAccess::SaveStatistic("THROWS_OB", "7");
  {
    Connection c(Live());
    // Only the version text changes; the tables keep the latest form. The reset must therefore
    // follow from the name alone.
    c.Execute("UPDATE [Version] SET [Version] = '0.5.0';");
  }
  // The file's bytes alone: the game's connection closed, its log copied into the file.
  DataAccess::CloseConnection();
  auto old = ReadBytes(Live());
  // Called without the copy step, so the reset is the work of the upgrade itself.
  Manager().UpdateToLatestVersion();
  ExpectLatestSchema();
  // 0 is the seeded value. The 7 saved above lives on in the backup and is not carried into the
  // new file.
  EXPECT_EQ(Scalar("SELECT StatisticsValue FROM Statistics WHERE StatisticsName = 'THROWS_OB';"), "0");
  ASSERT_FALSE(Manager().LastBackupPath.empty());
  EXPECT_EQ(ReadBytes(Manager().LastBackupPath), old);
  // The start tells the player, as for an unreadable file.
  EXPECT_TRUE(Manager().RecoveredFromBadFile);
  // The file reported to the player is the backup itself, so both paths must name the same file.
  EXPECT_EQ(Manager().BadFilePath, Manager().LastBackupPath);
  EXPECT_EQ(Manager().BadFileReason, "has a version this game does not know");
}

TEST_F(DatabaseLifecycleTest, MenuResetEndsAtTheLatestVersionAtOnce) {
  Start();
  // No start follows the reset; the call itself has to run the chain to its end.
  Manager().ResetKestrinDatabase();
  ExpectLatestSchema();
  EXPECT_EQ(DataFiles("backup").size(), 1u);
}

TEST_F(DatabaseLifecycleTest, AFailingStepRollsBackAndTheNextStartSucceeds) {
  BuildAt("0.2.2");
  {
    // A statement in the middle of step 0.2.3 fails (after its ALTER has run).
    Connection c(Live());
    // The trigger fires on the first UPDATE of Molds, so the step has already changed the schema
    // when it fails.
    c.Execute("CREATE TRIGGER Fail BEFORE UPDATE ON Molds BEGIN SELECT RAISE(ABORT, 'disk gone'); END;");
  }
  // The two halves of a start are called apart, to pin the exception to the upgrade.
  Manager().InitializeDatabase();
  EXPECT_THROW(Manager().UpdateToLatestVersion(), DatabaseError);
  EXPECT_EQ(Scalar("SELECT Version FROM Version;"), "0.2.2");
  {
    Connection c(Live());
    // The version text alone would not prove the rollback; the column added by the ALTER has to be
    // gone as well.
    Statement info(c.Handle(), "PRAGMA table_info([Molds]);");
    while (info.Step()) EXPECT_NE(info.Text("name"), "UnlockLevel");
  }

  {
    Connection c(Live());
    // The trigger would stop the step again, so it goes before the second try.
    c.Execute("DROP TRIGGER Fail;");
  }
  Start();
  ExpectLatestSchema();
}

TEST_F(DatabaseLifecycleTest, ACrashInsideAStepLeavesThePreviousVersion) {
  BuildAt("0.2.2");
  // A real process has to die here. In the same process the connection's destructor would run and
  // tidy up the open transaction.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Dies half-way through step 0.2.3, with pages already spilled into the file.
    Connection c(Live());
    // With a cache of one page SQLite must write changed pages out before any commit, which is the
    // state a crash leaves behind.
    c.Execute("PRAGMA cache_size = 1;");
    c.Begin();
    auto statements = UpgradeChain::StepStatements("0.2.3");
    // Leaves out the last statement so that the step is unfinished, and no commit follows.
    statements.pop_back();
    c.ExecuteAll(statements);
    // _exit runs no destructors and no exit handlers, so the transaction stays open as it would
    // after a crash.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // True for a child that came to a normal exit and false for one ended by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  // The spilled pages are in the write-ahead log (or, for a file in rollback mode, the journal
  // holds the pages they replaced).
  const auto size = [](const std::string& file) {
    std::error_code ec;
    // A missing file counts as 0, so the sizes of the log and the journal can be added whichever
    // of them exists.
    return fs::is_regular_file(file, ec) ? fs::file_size(file, ec) : 0u;
  };
  // Proves that unfinished work really reached the disk; otherwise the start below would have
  // nothing to undo.
  ASSERT_GT(size(Live() + "-wal") + size(Live() + "-journal"), 0u);

  Start();
  ExpectLatestSchema();
  // SQLite's own recovery must have brought the file back; a rebuild would also pass the schema
  // check, but would set this flag.
  EXPECT_FALSE(Manager().RecoveredFromBadFile);
}

TEST_F(DatabaseLifecycleTest, StepOnAFileThatAlreadyHasItsColumnStaysAtThePreviousVersion) {
  BuildAt("0.2.2");
  {
    Connection c(Live());
    // This is the column step 0.2.3 adds, and SQLite refuses to add a column that already exists.
    c.Execute("ALTER TABLE [Molds] ADD COLUMN [UnlockLevel] INT;");
  }
  // A statement that fails inside the right step throws; a step that does not come next returns
  // false instead.
  EXPECT_THROW(Manager().UpdateDatabase("0.2.3"), DatabaseError);
  EXPECT_EQ(Scalar("SELECT Version FROM Version;"), "0.2.2");
}

// The daily hole's step only adds its table: a file at the version before keeps every row.
TEST_F(DatabaseLifecycleTest, TheDailyStepAddsItsTableAndChangesNothingElse) {
  BuildAt("2.1.0");
  DataAccess::SaveStatistic("HOLERESULT_ACES", "3");
  // The table does not exist yet, so the query fails. After the step the same call returns an
  // empty optional.
  EXPECT_THROW(DataAccess::GetDailyResult("2026-12-25"), std::exception);
  // Applies this one step and not the rest of the chain, so the checks see version 2.2.0 by
  // itself.
  EXPECT_TRUE(Manager().UpdateDatabase("2.2.0"));
  EXPECT_EQ(Scalar("SELECT Version FROM Version;"), "2.2.0");
  EXPECT_EQ(Scalar("SELECT count(*) FROM DailyResults;"), "0");
  EXPECT_EQ(Scalar("SELECT StatisticsValue FROM Statistics WHERE StatisticsName = 'HOLERESULT_ACES';"), "3");
  EXPECT_FALSE(DataAccess::GetDailyResult("2026-12-25"));
  // The first finish of the day stays; a later one, better or not, does not replace it.
  EXPECT_TRUE(DataAccess::SaveFirstDailyResult({"2026-12-25", "113HR-41PA6", 4}));
  // Two throws would beat the stored four, yet the call reports false and the 4 is read back
  // below.
  EXPECT_FALSE(DataAccess::SaveFirstDailyResult({"2026-12-25", "113HR-41PA6", 2}));
  EXPECT_TRUE(DataAccess::SaveFirstDailyResult({"2026-12-26", "10ZHR-0WVAF", 5}));
  ASSERT_TRUE(DataAccess::GetDailyResult("2026-12-25"));
  EXPECT_EQ(DataAccess::GetDailyResult("2026-12-25")->Throws, 4);
  EXPECT_EQ(DataAccess::GetDailyResult("2026-12-26")->HoleCode, "10ZHR-0WVAF");
}

// The courses step adds the player's course list and names a round's course by its code: a
// round in progress at the version before goes on as a round of its fixed course, every row kept.
TEST_F(DatabaseLifecycleTest, TheCoursesStepKeepsEveryRoundAndAddsTheCodeCourses) {
  BuildAt("2.2.0");
  {
    Connection c(Live());
    // An INSERT without column names must give a value for each column: nine at this version,
    // while the latest table has eleven. The third value, 0, marks the round as in progress.
    c.Execute("INSERT INTO [Rounds] VALUES(3, 2, 0, 999, 2, 1, 2, '12.5', '40.25');");
    // Status 1 makes this a finished round, with 57 as its score.
    c.Execute("INSERT INTO [Rounds] VALUES(2, 1, 1, 57, 1, 1, 0, '0.0', '0.0');");
    c.Execute("INSERT INTO [HoleResults] VALUES(1, 3, 1, 4);");
  }
  EXPECT_THROW(DataAccess::GetMyCourses(), std::exception);
  EXPECT_TRUE(Manager().UpdateDatabase("2.3.0"));
  // The row counts are left out, since the rows inserted above go beyond the seeded ones.
  ExpectLatestSchema(false);
  // One seeded round and the two inserted; the hole results below are one and one.
  EXPECT_EQ(Count("Rounds"), 3);
  EXPECT_EQ(Count("HoleResults"), 2);
  RoundData round = DataAccess::GetRoundInProgress();
  EXPECT_EQ(round.RoundId, 3);
  EXPECT_EQ(round.CourseId, 2);
  EXPECT_EQ(round.HoleThrows, 2);
  EXPECT_EQ(round.CurrentTeeLength, 2);
  // Both numbers have an exact float form, so the text converts without rounding and can be
  // compared for equality.
  EXPECT_EQ(round.CurrentPosition, vec2(12.5f, 40.25f));
  EXPECT_EQ(round.CourseCode, "");
  // 57 is the score of round 2 above, still found by course and by tee and basket length.
  EXPECT_EQ(DataAccess::GetCourseStatisticsSummary(1, 1, 1), 57);
  // The fixed courses' finished rounds are no code rounds waiting for a board.
  EXPECT_TRUE(DataAccess::GetUnpostedCodeRounds().empty());

  // The list keeps one entry per code, in the order added.
  EXPECT_EQ(DataAccess::AddMyCourse("Twin Pines", "H1CODE"), std::make_pair(1, true));
  EXPECT_EQ(DataAccess::AddMyCourse("Ridge", "H2CODE"), std::make_pair(2, true));
  // The pair is the entry's id and whether it was added. A known code gives back its existing id
  // with false, and the new name is dropped, as the first entry's name shows below.
  EXPECT_EQ(DataAccess::AddMyCourse("Twin Pines again", "H1CODE"), std::make_pair(1, false));
  auto mine = DataAccess::GetMyCourses();
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].CourseName, "Twin Pines");
  EXPECT_EQ(mine[1].CourseCode, "H2CODE");
  DataAccess::DeleteMyCourse(1);
  ASSERT_EQ(DataAccess::GetMyCourses().size(), 1u);
  // Entry 1 is gone and 2 remains, so the same code comes back as a new entry with id 3 and not
  // with the freed id.
  EXPECT_EQ(DataAccess::AddMyCourse("Twin Pines", "H1CODE"), std::make_pair(3, true));

  // A code round: stored with its code, counted in the code's best only once finished, and
  // waiting for the board until marked posted.
  RoundData played;
  played.RoundId = DataAccess::GetNextRoundId();
  played.CourseId = -2;
  played.RoundStatus = 0;
  played.CourseCode = "H2CODE";
  // The old round in progress goes first, so that the look-up below can find no other than the new
  // one.
  DataAccess::DiscardRound(round);
  DataAccess::InsertRound(played);
  EXPECT_EQ(DataAccess::GetRoundInProgress().CourseCode, "H2CODE");
  // The round is stored but still has status 0, so it adds nothing to the code's count.
  EXPECT_EQ(DataAccess::GetCodeCourseBest("H2CODE").Rounds, 0);
  played.RoundStatus = 1;
  played.RoundScore = 61;
  DataAccess::UpdateRound(played);
  RoundData second = played;
  second.RoundId = played.RoundId + 1;
  // Fewer throws are better: of 61 and 58 the best must be 58, although it was stored second.
  second.RoundScore = 58;
  DataAccess::InsertRound(second);
  EXPECT_EQ(DataAccess::GetCodeCourseBest("H2CODE").Best, 58);
  EXPECT_EQ(DataAccess::GetCodeCourseBest("H2CODE").Rounds, 2);
  // -1 stands for a code without a finished round.
  EXPECT_EQ(DataAccess::GetCodeCourseBest("H1CODE").Best, -1);
  auto waiting = DataAccess::GetUnpostedCodeRounds();
  ASSERT_EQ(waiting.size(), 2u);
  // The waiting rounds come in the order of their ids and not by score, so the 61 is ahead of the
  // 58.
  EXPECT_EQ(waiting[0].RoundId, played.RoundId);
  EXPECT_EQ(waiting[0].RoundScore, 61);
  DataAccess::MarkRoundPosted(played.RoundId);
  waiting = DataAccess::GetUnpostedCodeRounds();
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].RoundId, second.RoundId);
}

// A saved game of the version before loads; one that carries this version's tables under the
// version before's name is refused.
TEST_F(DatabaseLifecycleTest, SavedGamesAreCheckedAgainstTheirOwnVersionsSchema) {
  BuildAt("2.2.0");
  ASSERT_TRUE(Manager().GetDatabaseFile());
  // A copy is needed, because the manager has one buffer and the next GetDatabaseFile fills it
  // again.
  const auto before = Manager().DatabaseBytes;
  fs::remove(Live());
  Start();
  {
    Connection c(Live());
    // The file keeps the tables of 2.3.0 and now claims to be 2.2.0, so name and schema disagree.
    c.Execute("UPDATE [Version] SET [Version] = '2.2.0';");
  }
  ASSERT_TRUE(Manager().GetDatabaseFile());
  const auto mislabelled = Manager().DatabaseBytes;
  fs::remove(Live());
  Start();
  EXPECT_TRUE(Manager().LoadDatabaseFile(before)) << Manager().LastLoadFailure;
  EXPECT_FALSE(Manager().LoadDatabaseFile(mislabelled));
  // The message must name the version the image claims, since that is the schema it was measured
  // against.
  EXPECT_NE(Manager().LastLoadFailure.find("of version 2.2.0"), std::string::npos) << Manager().LastLoadFailure;
}

TEST_F(DatabaseLifecycleTest, OnlyTheNextStepIsApplied) {
  Start();
  DataAccess::SaveStatistic("HOLERESULT_ACES", "3");
  auto before = ReadBytes(Live());
  // The file is at the last version, so nothing can follow: earlier steps, the current one, an
  // unknown name and an empty one are all turned down without an exception.
  for (const char* name : {"0.7.0a", "2.3.0", "2.2.0", "2.1.0", "0.2.0e", "9.9.9", ""}) {
    EXPECT_FALSE(Manager().UpdateDatabase(name)) << name;
  }
  EXPECT_EQ(ReadBytes(Live()), before);
  EXPECT_NE(SessionLog().find("Step '0.7.0a' does not follow version '2.3.0'; nothing applied."), std::string::npos);

  // BuildAt runs the base statements from the start and needs an absent file.
  fs::remove(Live());
  BuildAt("0.8.0");
  EXPECT_TRUE(Manager().UpdateDatabase("0.8.0a"));
  // 0.8.1 lies between the two, so even a later step of the chain is refused when it would skip
  // one.
  EXPECT_FALSE(Manager().UpdateDatabase("1.0.0"));
  EXPECT_EQ(Scalar("SELECT Version FROM Version;"), "0.8.0a");
}

TEST_F(DatabaseLifecycleTest, UnreadableFilesAreKeptAsideAndReplaced) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> garbage(4096);
  // A fixed pattern, cut to one byte: 11, 48, 85 and so on, with 270 becoming 14 at i = 7. The
  // content is the same on every run and can be compared afterwards.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  std::vector<Case> cases = {{"garbage", garbage}};
  // A database written with another key, and one cut short.
  {
    Settings::Override("database_key", "0xffeeddccbbaa99887766554433221100");
    Start();
    cases.push_back({"foreign key", ReadBytes(Live())});
    auto cut = ReadBytes(Live());
    cut.resize(cut.size() / 3);
    cases.push_back({"truncated", cut});
    // The other key served to make the files; the starts below must meet them with the test key.
    Settings::Override("database_key", kTestKey);
    fs::remove(Live());
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the case before kept aside, so the count of one below belongs to this case.
    for (auto& old : DataFiles("unreadable")) fs::remove(old);
    World::Get().Reset();
    WriteBytes(Live(), c.bytes);
    Start();
    ExpectLatestSchema();
    EXPECT_TRUE(Manager().RecoveredFromBadFile);
    auto kept = DataFiles("unreadable");
    ASSERT_EQ(kept.size(), 1u);
    // The player's bytes must survive unchanged, whatever was wrong with them.
    EXPECT_EQ(ReadBytes(kept[0]), c.bytes);
    EXPECT_NE(SessionLog().find("a fresh database was built"), std::string::npos);
  }
}

TEST_F(DatabaseLifecycleTest, EmptyOrTablelessFilesCountAsAbsent) {
  for (bool withHeader : {false, true}) {
    SCOPED_TRACE(withHeader ? "keyed, no tables" : "zero bytes");
    World::Get().Reset();
    fs::remove(Live());
    if (withHeader) {
      Connection c(Live(), Connection::Mode::CreateFile);
      c.Execute("PRAGMA user_version = 3;");
    } else {
      WriteBytes(Live(), {});
    }
    Start();
    ExpectLatestSchema();
    // There was nothing to lose in such a file, so the player is not told of a recovery.
    EXPECT_FALSE(Manager().RecoveredFromBadFile);
  }
}

TEST_F(DatabaseLifecycleTest, PassphraseKeyedFilesAreReKeyed) {
  {
    // The last argument selects the older way of keying by passphrase, which the start has to
    // recognise and convert.
    Connection c(Live(), Connection::Mode::CreateFile, true);
    for (const auto& sql : UpgradeChain::BaseStatements()) c.Execute(sql);
    // A changed name tells a converted file from a rebuilt one, since both would pass the schema
    // check.
    c.Execute("UPDATE Players SET Name = 'Old Friend';");
  }
  Start();
  ExpectLatestSchema();
  EXPECT_EQ(DataAccess::GetPlayerData().Name, "Old Friend");
}

TEST_F(DatabaseLifecycleTest, SavedGameImagesRoundTripAndBadOnesAreRefused) {
  Start();
  DataAccess::SaveStatistic("THROWS_PUTTS", "12");
  ASSERT_TRUE(Manager().GetDatabaseFile());
  auto image = Manager().DatabaseBytes;
  // An image is the file's bytes as they are, so it is enciphered like the file.
  EXPECT_EQ(image, ReadBytes(Live()));

  DataAccess::SaveStatistic("THROWS_PUTTS", "99");
  EXPECT_TRUE(Manager().LoadDatabaseFile(image));
  EXPECT_FALSE(Manager().DoingFileOperation);
  ASSERT_TRUE(Manager().GetDatabaseFile());
  // Taking the image again must give the same bytes: loading changes nothing in a game already at
  // the latest version.
  EXPECT_EQ(Manager().DatabaseBytes, image);
  EXPECT_EQ(Scalar("SELECT StatisticsValue FROM Statistics WHERE StatisticsName = 'THROWS_PUTTS';"), "12");
  // The replaced game, with its 99, is kept aside under a name of its own.
  EXPECT_EQ(DataFiles("before-restore").size(), 1u);

  auto live = ReadBytes(Live());
  // The first 100 bytes of a good image, too short for a database though its start is genuine.
  std::vector<uint8_t> junk(image.begin(), image.begin() + 100);
  EXPECT_FALSE(Manager().LoadDatabaseFile(junk));
  EXPECT_FALSE(Manager().LoadDatabaseFile({}));
  EXPECT_EQ(ReadBytes(Live()), live);
  EXPECT_TRUE(DataFiles(".incoming").empty());
}

TEST_F(DatabaseLifecycleTest, SavedGameWithAnUnknownVersionIsRefused) {
  Start();
  {
    Connection c(Live());
    // Schema and key are right; the version text is the one thing wrong with this image.
    c.Execute("UPDATE [Version] SET [Version] = 'banana';");
  }
  ASSERT_TRUE(Manager().GetDatabaseFile());
  auto image = Manager().DatabaseBytes;
  fs::remove(Live());
  Start();
  auto live = ReadBytes(Live());
  EXPECT_FALSE(Manager().LoadDatabaseFile(image));
  EXPECT_EQ(ReadBytes(Live()), live);
}

TEST_F(DatabaseLifecycleTest, ReadingAMissingFileReportsFailureWithNoStaleBytes) {
  Start();
  ASSERT_TRUE(Manager().GetDatabaseFile());
  // The buffer must hold something first, or the check that the failed read empties it would prove
  // nothing.
  ASSERT_FALSE(Manager().DatabaseBytes.empty());
  fs::remove(Live());
  EXPECT_FALSE(Manager().GetDatabaseFile());
  EXPECT_TRUE(Manager().DatabaseBytes.empty());
  // The flag has to be lowered on the failing path too, not just after a good read.
  EXPECT_FALSE(Manager().DoingFileOperation);
}

// Bytes flipped inside a page past the first: the file opens and lists its tables, but its
// pages no longer check.
std::vector<uint8_t> Damage(std::vector<uint8_t> bytes) {
  // Changes bytes 12788 to 12795, which lie in the fourth page of 4096 bytes. XOR with a value
  // other than zero is certain to change a byte. Input that ends earlier is returned as it came,
  // so callers need more than three pages.
  for (size_t i = 3 * 4096 + 500; i < 3 * 4096 + 508 && i < bytes.size(); ++i) bytes[i] ^= 0x5A;
  return bytes;
}

TEST_F(DatabaseLifecycleTest, DamagedFilesFailTheQuickCheckAndAreKeptAsideWithTheirJournal) {
  Start();
  auto damaged = Damage(ReadBytes(Live()));
  // Makes sure the damaged page is inside the file and not past its end.
  ASSERT_GT(damaged.size(), 4u * 4096);
  WriteBytes(Live(), damaged);
  WriteBytes(Live() + "-journal", {});
  {
    Connection c(Live());
    EXPECT_GT(c.TableCount(), 0);
    // The table list still reads while the check fails, so opening a file and listing its tables
    // is not enough to call it usable.
    EXPECT_FALSE(c.QuickCheck());
  }
  EXPECT_EQ(KestrinDatabaseManager::Inspect(Live()), KestrinDatabaseManager::FileState::Damaged);
  World::Get().Reset();
  Start();
  ExpectLatestSchema();
  EXPECT_TRUE(Manager().RecoveredFromBadFile);
  auto kept = DataFiles("unreadable");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].string(), Manager().BadFilePath);
  EXPECT_EQ(ReadBytes(kept[0]), damaged);
  // An empty journal is moved as well; left behind, it would lie beside the new file under the
  // name SQLite looks for.
  EXPECT_TRUE(fs::exists(kept[0].string() + "-journal"));
  EXPECT_EQ(KestrinDatabaseManager::Inspect(Live()), KestrinDatabaseManager::FileState::Usable);
  EXPECT_NE(SessionLog().find("failed its integrity check"), std::string::npos);
}

TEST_F(DatabaseLifecycleTest, ASavedGameThatFailsTheQuickCheckIsRefused) {
  Start();
  ASSERT_TRUE(Manager().GetDatabaseFile());
  auto damaged = Damage(Manager().DatabaseBytes);
  auto live = ReadBytes(Live());
  EXPECT_FALSE(Manager().LoadDatabaseFile(damaged));
  EXPECT_EQ(ReadBytes(Live()), live);
  EXPECT_TRUE(DataFiles(".incoming").empty());
  // The image is refused before the live file is set aside, so no copy of the live file appears.
  EXPECT_TRUE(DataFiles("before-restore").empty());
}

TEST_F(DatabaseLifecycleTest, ABadKeyOrSettingsFileTouchesNoFile) {
  struct Case {
    const char* name;
    bool withFile;
    // Runs after the case has its good settings and its file, and breaks just the one thing the
    // case is about.
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"short key, no file yet", false, [] { Settings::Override("database_key", "0x0011"); }},
      {"short key, a file there", true, [] { Settings::Override("database_key", "0x0011"); }},
      {"settings file that does not parse", true,
       [this] {
         // The stream is a temporary and closes at the end of this statement, so the text is on
         // disk before Reload reads it.
         std::ofstream(dir / "data" / "settings.json") << "{ \"database_key\": ";
         Settings::Reload();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World::Get().Reset();
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    // Undoes what the case before spoiled; the data folder is empty by now, so its broken settings
    // file is gone as well.
    Settings::Override("database_key", kTestKey);
    Settings::Reload();
    std::vector<uint8_t> garbage(4096, 0x42);
    if (c.withFile) WriteBytes(Live(), garbage);
    c.spoil();
    // A key or settings fault must come out as an error. Treated as an unreadable database, it
    // would get a good file replaced.
    EXPECT_THROW(Manager().InitializeDatabase(), Error);
    EXPECT_FALSE(Manager().Initialized);
    // The name is matched as a part, so a copy set aside under a longer name with pwk.mzt in it
    // would raise the count.
    EXPECT_EQ(DataFiles("pwk.mzt").size(), c.withFile ? 1u : 0u);
    if (c.withFile) {
      EXPECT_EQ(ReadBytes(Live()), garbage);
    }
  }
  // The broken file goes before the reload, and the override comes last, to leave good settings
  // behind.
  fs::remove(dir / "data" / "settings.json");
  Settings::Reload();
  Settings::Override("database_key", kTestKey);
}

TEST_F(DatabaseLifecycleTest, KeyTextIsLowerCasedBeforeItIsStretched) {
  Settings::Override("database_key", kTestKey);
  const std::string lower = DatabaseKey::RawKey();
  std::string upper = kTestKey;
  // toupper needs a value in the range of unsigned char. The x of the prefix is changed too, so a
  // key that begins with 0X must be accepted.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  Settings::Override("database_key", upper);
  EXPECT_EQ(DatabaseKey::RawKey(), lower);
  // The passphrase of older files stays the text as written.
  EXPECT_EQ(DatabaseKey::Passphrase(), upper);
  Settings::Override("database_key", "0xffeeddccbbaa99887766554433221100");
  // A second key must give another result, or the equality above could hold for any key.
  EXPECT_NE(DatabaseKey::RawKey(), lower);
  Settings::Override("database_key", kTestKey);
}

TEST_F(DatabaseLifecycleTest, KeyFormFaultsAreNamedWithoutTheValue) {
  struct Case {
    std::string key;
    std::string said;
  };
  // The position in the last case counts from one and includes the prefix: 2 characters, 30 good
  // digits, then the first q as number 33.
  const Case cases[] = {
      {"", "it is empty"},
      {"00112233445566778899aabbccddeeff00", "does not begin with 0x"},
      {"0x0011223344", "10 characters after 0x instead of 32"},
      {"0x00112233445566778899aabbccddeeff0", "33 characters after 0x"},
      {"0x00112233445566778899aabbccddeeqq", "character 33 is not a hexadecimal digit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Settings::Override("database_key", c.key);
    try {
      DatabaseKey::RawKey();
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(c.said), std::string::npos) << message;
      EXPECT_NE(message.find("database_key"), std::string::npos) << message;
      // Leaves out the empty key, for which substr(2, 8) would throw.
      if (c.key.size() > 4) {
        // Looks for eight characters from inside the key, 00112233 for those with the prefix, so a
        // message that quotes even part of the value fails.
        EXPECT_EQ(message.find(c.key.substr(2, 8)), std::string::npos) << message;
      }
    }
  }
  Settings::Override("database_key", kTestKey);
}

TEST_F(DatabaseLifecycleTest, AFileKeptAsideTakesItsJournalWithIt) {
  // Starts with a zero: not a journal SQLite would play back (or delete) on opening the file,
  // so it is still there when the file is moved.
  const std::vector<uint8_t> journal = {0, 'o', 'l', 'd', ' ', 'j', 'o', 'u', 'r', 'n', 'a', 'l'};
  struct Case {
    const char* name;
    const char* kept;  // what the kept file's name holds
  };
  for (const Case& c :
       {Case{"unreadable at start", "unreadable"}, Case{"replaced by a saved game", "before-restore"}}) {
    SCOPED_TRACE(c.name);
    World::Get().Reset();
    std::vector<fs::path> left;
    // The paths are gathered first and removed afterwards, because what an iterator shows of
    // entries removed during the walk is not specified.
    for (auto& entry : fs::directory_iterator(dir / "data")) left.push_back(entry.path());
    for (auto& file : left) fs::remove(file);
    std::vector<uint8_t> image;
    if (std::string(c.kept) == "unreadable") {
      std::vector<uint8_t> garbage(4096);
      for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
      WriteBytes(Live(), garbage);
    } else {
      Start();
      ASSERT_TRUE(Manager().GetDatabaseFile());
      image = Manager().DatabaseBytes;
    }
    // Written after any start and after the image is taken, so nothing before the move has a
    // chance to remove it.
    WriteBytes(Live() + "-journal", journal);

    // The image stays empty in the unreadable case, where a start replaces the file; otherwise
    // loading the saved game does.
    if (image.empty())
      Start();
    else
      ASSERT_TRUE(Manager().LoadDatabaseFile(image));

    auto kept = DataFiles(c.kept);
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_TRUE(fs::exists(kept[0].string() + "-journal"));
    EXPECT_EQ(ReadBytes(kept[0].string() + "-journal"), journal);
    // The new file may have a journal of its own; what must not happen is that it carries the old
    // one's bytes.
    if (fs::exists(Live() + "-journal")) {
      EXPECT_NE(ReadBytes(Live() + "-journal"), journal) << "the old journal stays with the new file";
    }
    ExpectLatestSchema();
  }
}


// The game keeps one connection open and writes through a write-ahead log: what the file's
// bytes are taken for (a saved game's image, a reset's backup) still holds every write, on its
// own, without the log beside it.
TEST_F(DatabaseLifecycleTest, TheFilesBytesAloneHoldEveryWriteWhenTheyAreTakenOrKept) {
  Start();
  const std::string putts = "SELECT StatisticsValue FROM Statistics WHERE StatisticsName = 'THROWS_PUTTS';";
  // Kept from the fresh file, to compare with the value after the reset.
  const std::string seeded = Scalar(putts);
  // Writes the bytes into an empty folder and reads the value there, so a log beside the live file
  // cannot supply a write that the bytes lack.
  const auto alone = [&](const std::vector<uint8_t>& bytes) {
    const fs::path copy = dir / "alone" / KestrinDatabaseManager::FileName;
    fs::remove_all(copy.parent_path());
    fs::create_directories(copy.parent_path());
    WriteBytes(copy, bytes);
    Connection c(copy.string());
    Statement s(c.Handle(), putts);
    return s.Step() ? s.Text(0) : std::string("<none>");
  };
  DataAccess::SaveStatistic("THROWS_PUTTS", "12");
  ASSERT_TRUE(Manager().GetDatabaseFile());
  EXPECT_EQ(alone(Manager().DatabaseBytes), "12") << "the saved game's image lacks the last write";

  DataAccess::SaveStatistic("THROWS_PUTTS", "34");
  Manager().ResetKestrinDatabase();
  ASSERT_FALSE(Manager().LastBackupPath.empty());
  EXPECT_EQ(alone(ReadBytes(Manager().LastBackupPath)), "34") << "the reset's backup lacks the last write";
  // Also shows that the old file's log was not applied to the new one.
  EXPECT_EQ(Scalar(putts), seeded) << "the reset file holds a write of the old one";
}

}  // namespace
}  // namespace kestrin::testing

namespace kestrin::testing {
namespace {

// Saved games from outside: each image opens with the key, yet is not a game this version
// made. Every one is refused and the live file stays byte for byte as it was.
TEST_F(DatabaseLifecycleTest, ForeignSavedGamesAreRefusedAndTheLiveFileStaysByteIdentical) {
  struct Case {
    const char* what;
    // Run on the live file, which is then read as an image.
    std::vector<std::string> statements;  // run on a copy of a good game before it is imaged
  };
  const std::vector<Case> cases = {
      {"a trigger", {"CREATE TRIGGER Wipe AFTER UPDATE ON Players BEGIN DELETE FROM Players; END;"}},
      {"a view", {"CREATE VIEW Everyone AS SELECT * FROM Players;"}},
      {"an extra table", {"CREATE TABLE Extra (A INTEGER);"}},
      {"an extra column", {"ALTER TABLE Players ADD COLUMN Spare TEXT;"}},
      {"a missing table", {"DROP TABLE Statistics;"}},
      {"an extra index", {"CREATE INDEX ByName ON Players (Name);"}},
      {"a virtual table", {"CREATE VIRTUAL TABLE Notes USING fts4(body);"}},
  };
  Start();
  // The reference for all cases: it is put back before a case changes the file and again before
  // the load, so the refusal is measured against the same bytes.
  auto good = ReadBytes(Live());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Live(), good);
    {
      Connection connection(Live());
      try {
        connection.ExecuteAll(c.statements);
      } catch (const DatabaseError& e) {
        // Skipping ends the whole test, not just this case, so a statement that some builds of
        // SQLite lack belongs at the end of the list.
        GTEST_SKIP() << "this SQLite cannot make " << c.what << ": " << e.what();
      }
    }
    ASSERT_TRUE(Manager().GetDatabaseFile());
    auto foreign = Manager().DatabaseBytes;
    WriteBytes(Live(), good);
    EXPECT_FALSE(Manager().LoadDatabaseFile(foreign));
    // A refusal must come with a reason, not just with false.
    EXPECT_FALSE(Manager().LastLoadFailure.empty());
    EXPECT_EQ(ReadBytes(Live()), good);
    EXPECT_TRUE(DataFiles(".incoming").empty());
    EXPECT_TRUE(DataFiles("before-restore").empty());
  }
}

TEST_F(DatabaseLifecycleTest, ATruncatedSavedGameLeavesTheDatabaseByteIdentical) {
  Start();
  ASSERT_TRUE(Manager().GetDatabaseFile());
  auto image = Manager().DatabaseBytes;
  // Makes the live file differ from the image, so a load that went through would be visible in the
  // bytes.
  DataAccess::SaveStatistic("THROWS_PUTTS", "7");
  auto live = ReadBytes(Live());
  // Half the image, all but its last byte, a single page of 4096 bytes and one byte: cuts on and
  // off a page boundary.
  for (size_t keep : {image.size() / 2, image.size() - 1, size_t{4096}, size_t{1}}) {
    SCOPED_TRACE(keep);
    std::vector<uint8_t> truncated(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(keep));
    EXPECT_FALSE(Manager().LoadDatabaseFile(truncated)) << image.size();
    EXPECT_EQ(ReadBytes(Live()), live);
  }
  EXPECT_TRUE(DataFiles("before-restore").empty());
}

TEST_F(DatabaseLifecycleTest, AnEmptyDatabaseFileIsNoSavedGame) {
  Start();
  // Empties the file after the start, while the manager already counts as initialized.
  WriteBytes(Live(), {});
  EXPECT_FALSE(Manager().GetDatabaseFile()) << "zero bytes are never offered for a save";
  EXPECT_TRUE(Manager().DatabaseBytes.empty());
}

// A saved game from before the look-up indexes loads as well as one with them; an index the
// game does not make is still refused.
TEST_F(DatabaseLifecycleTest, SavedGamesWithOrWithoutTheLookUpIndexesLoad) {
  struct Case {
    // Statements run on a started game before it is imaged; none means the game as the start
    // leaves it.
    std::vector<std::string> change;
    bool loads;
  };
  const Case cases[] = {
      {{}, true},
      {{"DROP INDEX [HoleResultsById];", "DROP INDEX [RoundsByStatus];"}, true},
      {{"CREATE INDEX [Stranger] ON [Players] ([Name]);"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change.empty() ? "as made" : c.change.front());
    // The folder is not cleared between cases, so the start also runs on the file the case before
    // left behind.
    Start();
    {
      Connection db(Live());
      db.ExecuteAll(c.change);
    }
    ASSERT_TRUE(Manager().GetDatabaseFile());
    // The image is loaded over the very file it was taken from, so the result depends on the check
    // of its indexes and not on a difference in content.
    EXPECT_EQ(Manager().LoadDatabaseFile(Manager().DatabaseBytes), c.loads) << Manager().LastLoadFailure;
  }
}

}  // namespace
}  // namespace kestrin::testing

/*
 * Exercises the database calls against a freshly started file: what the shipped rows look like,
 * how new ids are chosen, and what inserts, updates and deletes leave behind. Most tests write
 * through DataAccess and read back through it, and go to the file by SQL or by its bytes where the
 * stored form itself matters. Two tables hold a sentinel row that new ids are counted from and
 * that has to survive deletions. Expected counts and positions depend on the shipped data, so a
 * change to that data means changing them here.
 */
#include <cmath>
#include <set>

#include "DatabaseFixture.h"
#include "core/LogManager.h"

namespace kestrin::testing {
namespace {

class DataAccessTest : public StartedDatabaseFixture {};

TEST_F(DataAccessTest, MoldsCarryTheirTypeMakerAndNumbers) {
  auto molds = DataAccess::GetMolds("");
  ASSERT_EQ(molds.size(), 34u);
  EXPECT_EQ(molds.front().MoldName, "Ricochet");
  EXPECT_EQ(molds.back().MoldName, "Tracker");
  const MoldData& wing = molds[4];
  EXPECT_EQ(wing.MoldName, "Wing");
  EXPECT_EQ(wing.MoldType, "Driver");
  EXPECT_EQ(wing.BaseValue, 14);
  EXPECT_EQ(wing.ManufacturerName, "Quillmoor");
  EXPECT_EQ(wing.UnlockLevel, 20);
  EXPECT_EQ(wing.Turn, -2);
  EXPECT_FALSE(wing.MoldDescription.empty());

  EXPECT_EQ(DataAccess::GetUnlockedMolds("", 1).size(), 4u);  // Ricochet, Fling, Crash, Hustler
  // The name filter is plain text: pattern characters match nothing.
  EXPECT_EQ(DataAccess::GetMolds("Fl").size(), 2u);
  EXPECT_TRUE(DataAccess::GetMolds("%").empty());
  EXPECT_TRUE(DataAccess::GetMolds("'; DROP TABLE Molds; --").empty());
  // All 34 molds are still there, so the filter text above was treated as a value and not run as
  // SQL.
  EXPECT_EQ(DataAccess::GetMolds().size(), 34u);
}

TEST_F(DataAccessTest, PlasticsInUnlockOrder) {
  auto plastics = DataAccess::GetPlasticTypes();
  ASSERT_EQ(plastics.size(), 3u);
  EXPECT_EQ(plastics[0].PlasticType, "Base");
  EXPECT_EQ(plastics[2].PlasticType, "Premium");
  // Comparing floats exactly works because the stored number and the literal round to the same
  // nearest float.
  EXPECT_EQ(plastics[1].WearModifier, 0.6f);
  EXPECT_EQ(plastics[2].ValueModifier, 1.3f);
  EXPECT_EQ(plastics[2].DistanceModifier, 0.48f);
  EXPECT_EQ(plastics[2].UnlockLevel, 12);
}

TEST_F(DataAccessTest, StarterDiscsReadBackWholly) {
  auto discs = DataAccess::GetPlayerDiscs();
  ASSERT_EQ(discs.size(), 4u);
  const DiscData& first = discs[0];
  EXPECT_EQ(first.ToString(), "170g Quillmoor Base Ricochet");
  EXPECT_EQ(first.BaseColor, vec4(0.2f, 0.8f, 0.2f, 1.0f));
  // For a player's disc the text arrives in Description and MoldDescription stays empty, unlike
  // the records from GetMolds.
  EXPECT_TRUE(first.MoldDescription.empty());
  EXPECT_EQ(first.Description.substr(0, 20), "With high speed and ");
  EXPECT_EQ(first.Condition, 1.0f);
  EXPECT_TRUE(first.Favorite);
  EXPECT_EQ(first.PlasticWearModifier, 1.0f);
  EXPECT_EQ(first.UnlockLevel, 0);
  EXPECT_EQ(first.Value(), 9);
  EXPECT_EQ(discs[3].MoldName, "Firefly");
  EXPECT_EQ(DataAccess::GetPlayerDiscs("Crash").size(), 1u);
}

TEST_F(DataAccessTest, DiscIdsFollowTheLargestInUse) {
  EXPECT_EQ(DataAccess::GetNextDiscId(), 5);
  EXPECT_EQ(DataAccess::GetNextPlayerDiscId(), 5);

  DiscData fresh = DataAccess::GetPlayerDiscs()[1];
  // An id of -1 asks InsertDisc to choose one. It returns the id and also writes it into the
  // record, which InsertPlayerDisc then relies on.
  fresh.DiscId = -1;
  fresh.Weight = 172.5f;
  fresh.Condition = 1.0f;
  fresh.BaseColor = vec4(0.25f, 1.0f, 0.0f, 1.0f);
  EXPECT_EQ(DataAccess::InsertDisc(fresh), 5);
  EXPECT_EQ(fresh.DiscId, 5);
  DataAccess::InsertPlayerDisc(fresh, 1);

  DiscData placed = fresh;
  placed.DiscId = 40;
  // An id that is already set is kept. The next one follows the largest, 40, and not the number of
  // rows, so it is 41. No player disc was added for it, so that sequence only moves on to 6.
  EXPECT_EQ(DataAccess::InsertDisc(placed), 40);
  EXPECT_EQ(DataAccess::GetNextDiscId(), 41);
  EXPECT_EQ(DataAccess::GetNextPlayerDiscId(), 6);

  // Fractions in their shortest invariant form.
  EXPECT_EQ(Scalar("SELECT Weight || '|' || ColorR || '|' || ColorG || '|' || ColorB || '|' || Condition || '|' || "
                   "Favorite FROM Discs WHERE Id = 5;"),
            "172.5|0.25|1|0|1|0");

  // The list goes by what the player owns: four starters and disc 5. Disc 40 is stored but belongs
  // to nobody, so it is not listed.
  auto discs = DataAccess::GetPlayerDiscs();
  ASSERT_EQ(discs.size(), 5u);
  EXPECT_EQ(discs.back().DiscId, 5);
  EXPECT_EQ(discs.back().PlayerDiscId, 5);
  EXPECT_FALSE(discs.back().Favorite);

  // The player's entry is removed first and then the disc it points to.
  DataAccess::DeletePlayerDisc(discs.back(), 1);
  DataAccess::DeleteDisc(discs.back());
  EXPECT_EQ(DataAccess::GetPlayerDiscs().size(), 4u);
  EXPECT_EQ(DataAccess::GetDiscCount(), 5);  // disc 40 stays
}

TEST_F(DataAccessTest, CoursesBiomesAndHoles) {
  auto courses = DataAccess::GetCourses();
  ASSERT_EQ(courses.size(), 7u);
  for (size_t i = 0; i < courses.size(); ++i) {
    // Course ids start at 0 and match the position in the list. Only the first course is open at
    // the start.
    EXPECT_EQ(courses[i].CourseId, static_cast<int>(i));
    EXPECT_EQ(courses[i].HoleCount, 18);
    EXPECT_EQ(courses[i].Open, i == 0);
    EXPECT_TRUE(courses[i].TeeWhiteOpen);
    EXPECT_FALSE(courses[i].TeeBlueOpen);
    // The list comes without holes; GetCourse fills them in for a single course.
    EXPECT_TRUE(courses[i].Holes.empty());
  }
  EXPECT_EQ(courses[6].CourseName, "Drake's Run DGC");

  Course five = DataAccess::GetCourse(5);
  ASSERT_EQ(five.Holes.size(), 18u);
  // Holes are numbered through all courses, 18 to each, so course 5 begins at 5 * 18 + 1 = 91.
  EXPECT_EQ(five.Holes[0].HoleId, 91);
  EXPECT_EQ(five.Holes[0].HoleSeed, 1219147056);
  EXPECT_EQ(five.Holes[17].HoleNumber, 18);
  EXPECT_EQ(five.Holes[17].HoleName, "Hole 18");

  // An unknown id gives a Quick Play course instead of an error. Its id is 0, which a real course
  // also has, so the id alone does not tell them apart.
  Course none = DataAccess::GetCourse(42);
  EXPECT_EQ(none.CourseName, "Quick Play");
  EXPECT_EQ(none.CourseId, 0);
  EXPECT_EQ(none.CourseSeed, -1);
  EXPECT_TRUE(none.Holes.empty());

  auto biomes = DataAccess::GetBiomes();
  ASSERT_EQ(biomes.size(), 8u);
  EXPECT_EQ(biomes[0].BiomeTypeId, -1);  // "Random" ahead of "Wooded Hills" at the same number
  EXPECT_EQ(biomes[1].BiomeTypeId, 0);
  EXPECT_EQ(biomes[7].BiomeTypeId, 6);
  // Leaves out the Random entry, so index and biome id agree here, which they do not in GetBiomes.
  auto real = DataAccess::GetRealBiomes();
  ASSERT_EQ(real.size(), 7u);
  EXPECT_EQ(real[0].BiomeTypeId, 0);
}

TEST_F(DataAccessTest, PurchasesOpenExactlyTheirColumn) {
  DataAccess::PurchaseCourse(3);
  DataAccess::PurchaseBiome(3);
  DataAccess::PurchaseTee(2, TeeLength::Blue);
  DataAccess::PurchaseBasket(2, BasketLength::Gold);
  Course two = DataAccess::GetCourse(2);
  EXPECT_TRUE(two.TeeBlueOpen);
  EXPECT_TRUE(two.BasketGoldOpen);
  EXPECT_FALSE(two.TeeGoldOpen);
  EXPECT_FALSE(two.BasketBlueOpen);
  EXPECT_FALSE(DataAccess::GetCourse(1).TeeBlueOpen);
  EXPECT_TRUE(DataAccess::GetCourse(3).Open);
  // Biome 3 sits at index 4 because Random comes first with id -1.
  EXPECT_TRUE(DataAccess::GetBiomes()[4].Open);

  // Comparing the bytes of the file shows that a refused length is caught before anything is
  // written.
  auto before = ReadBytes(Live());
  EXPECT_THROW(DataAccess::PurchaseTee(2, 4), Error);
  EXPECT_THROW(DataAccess::PurchaseBasket(2, -1), Error);
  EXPECT_EQ(ReadBytes(Live()), before);
}

// A stored lie that is no number is read as no place (the hole session then restarts the hole
// from its tee), never as the terrain's corner; with no throw made it is not needed.
TEST_F(DataAccessTest, AStoredLieThatIsNoNumberIsReadAsNoPlace) {
  RoundData round;
  round.RoundId = DataAccess::GetNextRoundId();
  round.CourseId = 3;
  round.RoundStatus = 0;
  round.HoleThrows = 2;
  round.CurrentPosition = vec2(12.5f, -3.0f);
  DataAccess::InsertRound(round);
  // These are pieces of SQL with their own quotes, so NULL is stored as a real null and the others
  // as text.
  for (const char* text : {"'nan'", "'abc'", "NULL", "''", "'1,5,'"}) {
    // The same bad value is read as NaN after 2 throws and as 0 after none.
    for (int throws : {2, 0}) {
      SCOPED_TRACE(std::string(text) + " after " + std::to_string(throws) + " throws");
      {
        Connection c(Live());
        c.Execute(std::string("UPDATE Rounds SET CurrentPositionX = ") + text + ", HoleThrows = " +
                  std::to_string(throws) + " WHERE RoundId = " + std::to_string(round.RoundId) + ";");
      }
      const vec2 lie = DataAccess::GetRoundInProgress().CurrentPosition;
      if (throws > 0) {
        EXPECT_TRUE(std::isnan(lie.x)) << lie.x;
      } else {
        EXPECT_EQ(lie.x, 0.0f);
      }
      // Only the damaged coordinate is affected. The y of the vector is the Z column, which keeps
      // its -3.
      EXPECT_EQ(lie.y, -3.0f);
    }
  }
}

TEST_F(DataAccessTest, RoundsAndHoleResultsAllocateAfterTheSentinels) {
  // With no round in progress the result is a record with id -1, so callers test the id.
  EXPECT_EQ(DataAccess::GetRoundInProgress().RoundId, -1);
  // New ids are the largest plus one. The sentinel round has id -1, which makes the first real
  // round 0; the sentinel hole result has id 0, which makes the first real one 1.
  EXPECT_EQ(DataAccess::GetNextRoundId(), 0);
  EXPECT_EQ(DataAccess::GetNextHoleResultId(), 1);

  RoundData round;
  round.RoundId = DataAccess::GetNextRoundId();
  round.CourseId = 3;
  round.RoundStatus = 0;
  round.HoleThrows = 2;
  round.CurrentPosition = vec2(12.5f, -3.0f);
  round.CurrentTeeLength = 2;
  round.CurrentBasketLength = 1;
  round.RoundScore = 12;
  DataAccess::InsertRound(round);
  EXPECT_EQ(Scalar("SELECT CurrentPositionX || ',' || CurrentPositionZ FROM Rounds WHERE RoundId = 0;"), "12.5,-3");

  RoundData back = DataAccess::GetRoundInProgress();
  EXPECT_EQ(back.RoundId, 0);
  EXPECT_EQ(back.CourseId, 3);
  EXPECT_EQ(back.HoleThrows, 2);
  EXPECT_EQ(back.CurrentTeeLength, 2);
  EXPECT_EQ(back.CurrentBasketLength, 1);
  EXPECT_EQ(back.CurrentPosition, vec2(12.5f, -3.0f));
  // The 12 given above does not come back: a round in progress reads 999 as its score until it is
  // finished.
  EXPECT_EQ(back.RoundScore, 999);
  EXPECT_EQ(back.CurrentHoleNumber, 1);

  // Inserted in reverse, so hole 1 gets the later result id, 2. Finding it first shows that
  // results are sorted by hole number and not by id.
  for (int hole : {2, 1}) {
    HoleResult r{DataAccess::GetNextHoleResultId(), 0, hole, 3 + hole};
    DataAccess::InsertHoleResult(r);
  }
  auto results = DataAccess::GetHoleResults(0);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].HoleNumber, 1);
  EXPECT_EQ(results[0].HoleResultId, 2);
  EXPECT_EQ(DataAccess::GetNextRoundId(), 1);

  // Status 1 marks the round as finished, after which it is no longer offered as the one in
  // progress.
  round.RoundStatus = 1;
  round.RoundScore = 57;
  DataAccess::UpdateRound(round);
  EXPECT_EQ(DataAccess::GetRoundInProgress().RoundId, -1);
}

TEST_F(DataAccessTest, DiscardRemovesOnlyThatRoundAndNeverTheSentinels) {
  LogManager::Instance()->Touch();
  for (int id : {0, 1}) {
    RoundData r;
    r.RoundId = id;
    r.CourseId = 0;
    r.RoundStatus = 0;
    DataAccess::InsertRound(r);
    DataAccess::InsertHoleResult({DataAccess::GetNextHoleResultId(), id, 1, 3});
  }
  // Only the id is filled in, so the discard has to work from that alone.
  RoundData zero;
  zero.RoundId = 0;
  DataAccess::DiscardRound(zero);
  EXPECT_TRUE(DataAccess::GetHoleResults(0).empty());
  EXPECT_EQ(DataAccess::GetHoleResults(1).size(), 1u);
  EXPECT_EQ(Count("Rounds"), 2);  // sentinel and round 1
  EXPECT_NE(SessionLog().find("DiscardRound - [RoundData] - RoundId: 0"), std::string::npos);

  // A record that was never given an id must not remove anything. Both tables keep two rows: the
  // sentinel and what belongs to round 1.
  DataAccess::DiscardRound(RoundData());
  EXPECT_EQ(Count("Rounds"), 2);
  EXPECT_EQ(Count("HoleResults"), 2);
  EXPECT_EQ(DataAccess::GetNextRoundId(), 2);
}

TEST_F(DataAccessTest, BestScoreCountsCompletedRoundsOnly) {
  EXPECT_EQ(DataAccess::GetCourseStatisticsSummary(0, 1, 1), -1);
  struct Row {
    int id, course, status, score, tee, basket;
  };
  // For course 0 with tee 1 and basket 1 the finished scores are 58 and 55, so 55 is the best. The
  // unfinished 999, the 50 from tee 2 and the 40 from course 1 must not count. Where no finished
  // round matches, the answer is -1.
  for (Row r :
       {Row{0, 0, 1, 58, 1, 1}, {1, 0, 1, 55, 1, 1}, {2, 0, 0, 999, 1, 1}, {3, 0, 1, 50, 2, 1}, {4, 1, 1, 40, 1, 1}}) {
    RoundData round;
    round.RoundId = r.id;
    round.CourseId = r.course;
    round.RoundStatus = r.status;
    round.RoundScore = r.score;
    round.CurrentTeeLength = r.tee;
    round.CurrentBasketLength = r.basket;
    DataAccess::InsertRound(round);
  }
  EXPECT_EQ(DataAccess::GetCourseStatisticsSummary(0, 1, 1), 55);
  EXPECT_EQ(DataAccess::GetCourseStatisticsSummary(0, 2, 1), 50);
  EXPECT_EQ(DataAccess::GetCourseStatisticsSummary(0, 2, 2), -1);
  EXPECT_EQ(DataAccess::GetCourseStatisticsSummary(5, 1, 1), -1);

  // Only a round in progress: no best score yet (not "+945").
  RoundData open;
  open.RoundId = 9;
  open.CourseId = 6;
  open.RoundStatus = 0;
  DataAccess::InsertRound(open);
  EXPECT_EQ(DataAccess::GetCourseStatisticsSummary(6, 1, 1), -1);
}

TEST_F(DataAccessTest, PlayerNamesAreStoredAsTyped) {
  PlayerData player = DataAccess::GetPlayerData();
  EXPECT_EQ(player.PlayerId, 1);
  EXPECT_EQ(player.Name, "Player");
  EXPECT_EQ(player.XP, 24);
  EXPECT_EQ(player.Level(), 1);
  // The quotes, the SQL text and the accented letters must come back unchanged. The final count of
  // one player shows that each save updated the same row.
  for (const char* name : {"O'Brien", "Robert'); DROP TABLE Players; --", "Zoë \"Ace\" Ü"}) {
    player.Name = name;
    player.Money = 12;
    player.Putting = 3;
    player.PreferredThrow = 1;
    DataAccess::SavePlayerData(player);
    PlayerData back = DataAccess::GetPlayerData();
    EXPECT_EQ(back.Name, name);
    EXPECT_EQ(back.Money, 12);
    EXPECT_EQ(back.Putting, 3);
    EXPECT_EQ(back.PreferredThrow, 1);
  }
  EXPECT_EQ(Count("Players"), 1);
}

TEST_F(DataAccessTest, StatisticsAndOptionsUpdateExistingRowsOnly) {
  DataAccess::SaveStatistic("THROWS_OB", "4");
  auto statistics = DataAccess::GetStatistics();
  ASSERT_EQ(statistics.size(), 11u);
  EXPECT_EQ(statistics[0].StatisticsName, "HOLERESULT_ACES");
  EXPECT_EQ(statistics[9].StatisticsName, "THROWS_OB");
  EXPECT_EQ(statistics[9].StatisticsValue, "4");

  DataAccess::SaveOption("MUSIC_VOLUME", "0.33");
  // An unknown name matches no row, so neither call may change a single byte of the file or add a
  // row.
  auto before = ReadBytes(Live());
  DataAccess::SaveOption("NO_SUCH_OPTION", "x");
  DataAccess::SaveStatistic("NO_SUCH_STATISTIC", "1");
  EXPECT_EQ(ReadBytes(Live()), before);
  auto options = DataAccess::GetOptions();
  ASSERT_EQ(options.size(), 17u);
  EXPECT_EQ(options[0].OptionValue, "0.33");
  EXPECT_EQ(options[16].OptionName, "USER_ID");
}

// A setting newer than the schema gets its row once, after the others, and keeps one row.
TEST_F(DataAccessTest, StoreOptionAddsAMissingRowOnceAndUpdatesItAfter) {
  DataAccess::StoreOption("GRAPHICS_QUALITY", "0");
  DataAccess::StoreOption("GRAPHICS_QUALITY", "1");
  DataAccess::StoreOption("MUSIC_VOLUME", "0.40");  // a row the schema has: updated in place
  auto options = DataAccess::GetOptions();
  // The 17 rows of the schema plus one: the second StoreOption call found the row made by the
  // first.
  ASSERT_EQ(options.size(), 18u);
  EXPECT_EQ(options[0].OptionValue, "0.40");
  EXPECT_EQ(options[17].OptionName, "GRAPHICS_QUALITY");
  EXPECT_EQ(options[17].OptionValue, "1");
}

TEST_F(DataAccessTest, FailuresReachTheCallerAndTheEngineLog) {
  std::vector<std::string> errors;
  // Collects only errors, one for each of the three failing calls below. The callback holds a
  // reference to the local list, so it is unsubscribed before the test ends.
  auto token = Log::Subscribe([&](const std::string& text, const std::string&, LogKind kind) {
    if (kind == LogKind::Error) errors.push_back(text);
  });
  {
    Connection c(Live());
    c.Execute("DROP TABLE Statistics;");
  }
  EXPECT_THROW(DataAccess::GetStatistics(), DatabaseError);
  // SQLite can create a file that is missing when it is opened. The check below makes sure that a
  // wrong path gives an error and leaves no empty database behind.
  DataAccess::databasePath = (dir / "data" / "missing.mzt").string();
  EXPECT_THROW(DataAccess::GetOptions(), DatabaseError);
  EXPECT_FALSE(fs::exists(DataAccess::databasePath));
  DataAccess::databasePath.clear();
  EXPECT_THROW(DataAccess::GetPlayerData(), Error);
  Log::Unsubscribe(token);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("DataAccess.GetStatistics"), std::string::npos);
  // The key opens the database file, so it must not appear in any logged text.
  for (const auto& e : errors) EXPECT_EQ(e.find(kTestKey), std::string::npos);
}

// The look-ups of a finished hole and of a resumed round go by index, so their cost does not
// grow with the rounds stored; a file from before the indexes gains them at its next start.
TEST_F(DataAccessTest, AFinishedHolesLookUpsReadNoWholeTable) {
  // EXPLAIN QUERY PLAN describes a statement without running it, so the UPDATE in the list changes
  // nothing. Column 3 holds the readable step, which names the index if one is used.
  auto plan = [](const std::string& sql) {
    Connection c(DataAccess::databasePath);
    Statement explain(c.Handle(), "EXPLAIN QUERY PLAN " + sql);
    std::string all;
    while (explain.Step()) all += explain.Text(3) + "; ";
    return all;
  };
  const char* lookUps[] = {
      "SELECT max([HoleResultId]) FROM [HoleResults];",
      "SELECT max([RoundId]) FROM [Rounds];",
      "UPDATE [Rounds] SET RoundStatus = 1 WHERE RoundId = 5;",
      "SELECT HoleResultId FROM [HoleResults] WHERE RoundId = 5;",
      "SELECT RoundId FROM [Rounds] WHERE RoundStatus = 0 AND RoundId <> -1;",
  };
  for (const char* sql : lookUps) {
    const std::string how = plan(sql);
    EXPECT_NE(how.find("INDEX"), std::string::npos) << sql << " -> " << how;
  }
  {
    Connection c(DataAccess::databasePath);
    c.Execute("DROP INDEX [HoleResultsById];");
  }
  // With the index gone the plan no longer names one, which proves that the check above can fail.
  EXPECT_EQ(plan(lookUps[0]).find("INDEX"), std::string::npos);
  KestrinDatabaseManager::Instance()->UpdateToLatestVersion();
  EXPECT_NE(plan(lookUps[0]).find("INDEX"), std::string::npos) << "the next start puts the index back";
  // The id rule is the same as before: the largest plus one, 0 for an empty table.
  EXPECT_EQ(DataAccess::GetNextHoleResultId(), 1);
  {
    Connection c(DataAccess::databasePath);
    c.Execute("DELETE FROM [HoleResults];");
  }
  // The largest id of an empty table is null, and the next id is then 0. Before the delete it was
  // 1 because of the sentinel with id 0.
  EXPECT_EQ(DataAccess::GetNextHoleResultId(), 0);
}

}  // namespace
}  // namespace kestrin::testing

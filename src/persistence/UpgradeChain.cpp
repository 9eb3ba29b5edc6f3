/*
 * Builds SQL text for creating a database and moving it from one version to the next; it runs none
 * of it. The base list creates and fills the first tables, and each step adds to the state left by
 * the steps before it, so the steps have to be applied in the order of Versions() with none left
 * out. Small helpers append one kind of row each, mostly from the seed tables. Each list ends by
 * writing its own version to the Version table, so with statements run in order the recorded
 * version changes after the rest of the step.
 */
#include "persistence/UpgradeChain.h"

#include "persistence/Guid.h"
#include "persistence/SeedData.h"

namespace kestrin::UpgradeChain {

namespace {
using List = std::vector<std::string>;
std::string S(int v) { return std::to_string(v); }

// Name and value go into the SQL literal as they are, without Quote, so neither may contain an
// apostrophe. Option values are text even when they stand for numbers or booleans.
void Option(List& out, const std::string& name, const std::string& value) {
  out.push_back("INSERT INTO [Options] VALUES('" + name + "','" + value + "');");
}

// Takes a position in the seed table, not a biome id: index 5 writes the row with id 4.
void Biome(List& out, int index) {
  const auto& b = seed::Biomes[index];
  out.push_back("INSERT INTO [Biomes] VALUES(" + S(b.id) + ",'" + Quote(b.name) + "'," + S(b.biomeTypeId) + "," +
                S(b.open) + "," + S(b.active) + "," + S(b.sequenceNumber) + ");");
}

// The season pass cost is a parameter, not read from the seed row, because the base list must
// write 0 for course 0 although its row says 10.
void Course(List& out, int id, int seasonPassCost) {
  const auto& c = seed::Courses[id];
  out.push_back("INSERT INTO [Courses] VALUES(" + S(c.id) + ",'" + Quote(c.name) + "'," + S(c.biomeTypeId) + "," +
                S(c.courseSeed) + "," + S(c.dayPassCost) + "," + S(seasonPassCost) + "," + S(c.open) + "," +
                S(c.active) + "," + S(c.sequenceNumber) + ");");
}

// The columns after the id are red, white, blue and gold tees, then the same four baskets. A new
// course therefore starts with the white tee and the white basket open and the other six closed.
void Configuration(List& out, int courseId) {
  out.push_back("INSERT INTO [CourseConfiguration] VALUES(" + S(courseId) + ",0,1,0,0,0,1,0,0);");
}

// Holes inserted before their real seeds were known carry -1 (no fixed seed); a later step
// always sets the real ones.
void Holes(List& out, int courseId, int firstId, bool realSeeds) {
  // Ids run on from firstId: with firstId 19, hole 1 gets id 19 and hole 18 gets id 36. The caller
  // must pick a block of 18 ids.
  for (int n = 1; n <= 18; ++n) {
    int seed = realSeeds ? seed::HoleSeeds[courseId][n - 1] : -1;
    out.push_back("INSERT INTO [Holes] VALUES(" + S(firstId + n - 1) + ",'Hole " + S(n) + "'," + S(courseId) + "," +
                  S(n) + "," + S(seed) + ");");
  }
}

void Statistic(List& out, const char* name) {
  out.push_back(std::string("INSERT INTO [Statistics] VALUES('") + name + "','0');");
}

// Dropping first lets the list run on a database that already has the table, at the price of every
// row in it.
void Table(List& out, const std::string& name, const std::string& create) {
  out.push_back("DROP TABLE IF EXISTS [" + name + "];");
  out.push_back(create);
}

// Shared by steps "0.2.7a" and "0.3.1", which both drop the old table before creating this one.
// Their inserts name no columns, so the values must keep this order, with the distance modifier
// before the unlock level.
const char* plasticTable =
    "CREATE TABLE PlasticTypes([PlasticTypeId] INT, [PlasticTypeDescription] TEXT, [ValueModifier] TEXT, "
    "[StabilityModifier] TEXT, [WearModifier] TEXT, [DistanceModifier] TEXT, [UnlockLevel] INT);";
}  // namespace

// "Summer's Pass DGC" becomes "Summer''s Pass DGC", which SQL reads back as a single apostrophe.
// Apply it once per text; a second pass would double the apostrophes again.
std::string Quote(const std::string& text) {
  std::string quoted;
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted;
}

// Order comes from the position in this list, not from comparing the version texts. A new version
// needs an entry at the end and a matching branch in StepStatements. The list is built on the
// first call, and later calls return the same object.
const std::vector<std::string>& Versions() {
  static const std::vector<std::string> versions = {"0.2.0e", "0.2.1",  "0.2.2",  "0.2.3", "0.2.7a", "0.2.9",  "0.3.1",
                                                    "0.4.0",  "0.4.0a", "0.4.0b", "0.6.2", "0.7.0",  "0.7.0a", "0.7.0b",
                                                    "0.8.0",  "0.8.0a", "0.8.1",  "1.0.0", "2.0.2",  "2.1.0",
                                                    "2.2.0",  "2.3.0"};
  return versions;
}

const std::string& LatestVersion() { return Versions().back(); }

// "0.4.0" gives 7 and "0.4.0a" gives 8. Callers must check for -1 before using the result as an
// index.
int IndexOf(const std::string& version) {
  const auto& versions = Versions();
  for (size_t i = 0; i < versions.size(); ++i)
    if (versions[i] == version) return static_cast<int>(i);
  return -1;
}

List BaseStatements() {
  List out;
  Table(out, "Options", "CREATE TABLE [Options] ([OptionName] TEXT, [OptionValue] TEXT);");
  Option(out, "MUSIC_VOLUME", "0.25");
  Option(out, "SFX_VOLUME", "0.6");
  Option(out, "SHOW_ALPHA_MESSAGE", "true");

  Table(out, "Biomes",
        "CREATE TABLE [Biomes] ([BiomeId] INT, [BiomeName] TEXT, [BiomeTypeId] INT, [Open] BOOL, [Active] BOOL, "
        "[SequenceNumber] INT);");
  for (int i = 0; i <= 4; ++i) Biome(out, i);  // -1 to 3

  Table(out, "Courses",
        "CREATE TABLE [Courses] ([CourseId] INT, [CourseName] TEXT, [BiomeTypeId] INT, [CourseSeed] INT, "
        "[DayPassCost] INT, [SeasonPassCost] INT, [Open] BOOL, [Active] BOOL, [SequenceNumber] INT);");
  // Course 0 starts with a free season pass; step "0.2.9" raises it to 10.
  for (int id = 0; id <= 3; ++id) Course(out, id, id == 0 ? 0 : seed::Courses[id].seasonPassCost);

  Table(out, "Holes",
        "CREATE TABLE [Holes] ([HoleId] INT, [HoleName] VARCHAR (256), [CourseId] INT, [SequenceNumber] INT, "
        "[HoleSeed] INT DEFAULT(-1));");
  // Each course gets the next block of 18 ids: 1 to 18, 19 to 36, 37 to 54 and 55 to 72. Step
  // "0.6.2" relies on this layout to find the seed for an id.
  for (int c = 0; c <= 3; ++c) Holes(out, c, 18 * c + 1, false);

  Table(out, "Manufacturers", "CREATE TABLE Manufacturers([ManufacturerId] INT, [ManufacturerName] TEXT);");
  out.push_back("INSERT INTO [Manufacturers] VALUES(1,'Quillmoor');");

  Table(out, "MoldTypes", "CREATE TABLE [MoldTypes] ([Id] INT, [Type] TEXT, [BaseValue] INT);");
  out.push_back("INSERT INTO [MoldTypes] VALUES(0,'Putter', 8);");
  out.push_back("INSERT INTO [MoldTypes] VALUES(1,'Midrange', 10);");
  out.push_back("INSERT INTO [MoldTypes] VALUES(2,'Fairway', 12);");
  out.push_back("INSERT INTO [MoldTypes] VALUES(3,'Driver', 14);");

  Table(out, "Molds",
        "CREATE TABLE [Molds] ([MoldId] INT, [MoldName] TEXT, [MoldDescription] TEXT, [Speed] INT, [Glide] INT, "
        "[Turn] INT, [Fade] INT, [MoldTypeId] INT, [ManufacturerId] INT);");
  // The unlock level is left out because its column does not exist until step "0.2.3". The closing
  // 1 is the manufacturer inserted above.
  for (const auto& m : seed::Molds)
    out.push_back("INSERT INTO [Molds] VALUES(" + S(m.id) + ",'" + Quote(m.name) + "','" + Quote(m.description) + "'," +
                  S(m.speed) + "," + S(m.glide) + "," + S(m.turn) + "," + S(m.fade) + "," + S(m.moldTypeId) + ",1);");

  Table(out, "PlasticTypes",
        "CREATE TABLE PlasticTypes([PlasticTypeId] INT, [PlasticTypeDescription] TEXT, [ValueModifier] TEXT);");
  out.push_back("INSERT INTO [PlasticTypes] VALUES(1,'Base', '0.8');");
  out.push_back("INSERT INTO [PlasticTypes] VALUES(2,'Mid', '1.0');");
  out.push_back("INSERT INTO [PlasticTypes] VALUES(3,'Premium', '1.2');");

  Table(out, "Bags", "CREATE TABLE [Bags] ([BagId] INT, [Name] TEXT, [ManufacturerId] INT, [Size] INT);");
  out.push_back("INSERT INTO [Bags] VALUES(1, 'Starter Bag', 1, 10);");

  Table(out, "PlayerBags", "CREATE TABLE [PlayerBags] ([PlayerBagId] INT, [PlayerId] INT, [BagId] INT);");
  out.push_back("INSERT INTO [PlayerBags] VALUES(1,1,1);");

  Table(out, "Discs",
        "CREATE TABLE [Discs] ([Id] INT, [Weight] TEXT, [ColorR] TEXT, [ColorG] TEXT, [ColorB] TEXT, "
        "[PlasticTypeId] INT, [Condition] TEXT, [MoldId] INT, [Favorite] INT);");
  // The starter discs are molds 1, 2, 3 and 18 in plastic type 1, in condition 1.0. Weight, colour
  // and condition are written as text to match their columns.
  out.push_back("INSERT INTO [Discs] VALUES(1,'170','0.2','0.8','0.2',1,'1.0',1,1);");
  out.push_back("INSERT INTO [Discs] VALUES(2,'174','0.8','0.3','0.3',1,'1.0',2,1);");
  out.push_back("INSERT INTO [Discs] VALUES(3,'175','0.2','0.2','0.9',1,'1.0',3,1);");
  out.push_back("INSERT INTO [Discs] VALUES(4,'177','0.2','0.8','0.8',1,'1.0',18,1);");

  Table(out, "PlayerDiscs",
        "CREATE TABLE [PlayerDiscs] ([PlayerDiscId] INT, [PlayerId] INT, [DiscId] INT, [PlayerBagId] INT);");
  // Links discs 1 to 4 to player 1 and bag entry 1, using the same number for the link and the
  // disc. Step "0.3.1" finds these rows again by those ids.
  for (int i = 1; i <= 4; ++i) out.push_back("INSERT INTO [PlayerDiscs] VALUES(" + S(i) + ",1," + S(i) + ",1);");

  Table(out, "Players",
        "CREATE TABLE [Players] ([PlayerId] INT, [Name] TEXT, [Power] INT, [Accuracy] INT, [Level] INT, [XP] INT, "
        "[AttributePoints] INT, [Money] INT, [Handedness] INT, [PreferredThrowType] INT);");
  out.push_back("INSERT INTO [Players] VALUES(1,'Player',0,0,1,24,0,0,0,0);");

  Table(out, "Rounds", "CREATE TABLE [Rounds] ([RoundId] INT, [CourseId] INT, [RoundStatus] INT, [RoundScore] INT);");
  // A placeholder round with id and course -1; the hole result inserted below points to it.
  out.push_back("INSERT INTO [Rounds] VALUES(-1,-1,1,999);");

  Table(out, "HoleResults",
        "CREATE TABLE [HoleResults] ([HoleResultId] INT, [RoundId] INT, [HoleNumber] INT, [Throws] INT);");
  out.push_back("INSERT INTO [HoleResults] VALUES(0,-1,0,0);");

  Table(out, "Version", "CREATE TABLE [Version] ([Version] TEXT);");
  // Puts in the single row that every step later updates without a WHERE clause. Without it those
  // updates would change nothing and the version would stay unrecorded.
  out.push_back("INSERT INTO [Version] VALUES('0.2.0e');");
  return out;
}

// Each branch assumes the tables and columns left by the earlier steps. "0.2.0e" has no branch,
// since it is the base list, and so returns an empty list like an unknown name.
List StepStatements(const std::string& version) {
  List out;
  if (version == "0.2.1") {
    Option(out, "TWIST_SENSITIVITY", "0.5");
    Option(out, "PINCH_SENSITIVITY", "0.5");
  } else if (version == "0.2.2" || version == "0.4.0a" || version == "0.8.0") {
    // The version row only.
  } else if (version == "0.2.3") {
    // The column has to exist before the updates can fill it; rows already in the table hold NULL
    // until then.
    out.push_back("ALTER TABLE [Molds] ADD COLUMN [UnlockLevel] INT;");
    for (const auto& m : seed::Molds)
      out.push_back("UPDATE [Molds] SET [UnlockLevel] = " + S(m.unlockLevel) + " WHERE MoldId = " + S(m.id) + ";");
    out.push_back("ALTER TABLE [PlasticTypes] ADD COLUMN [StabilityModifier] INT;");
    out.push_back("ALTER TABLE [PlasticTypes] ADD COLUMN [WearModifier] INT;");
    out.push_back("ALTER TABLE [PlasticTypes] ADD COLUMN [UnlockLevel] INT;");
    // The three arrays run in parallel, and plastic type p + 1 takes entry p: type 2 gets '1.1',
    // '0.8' and unlock level 5.
    const char* stability[] = {"1.0", "1.1", "1.2"};
    const char* wear[] = {"1.0", "0.8", "0.6"};
    const int unlock[] = {1, 5, 10};
    for (int p = 0; p < 3; ++p) {
      std::string where = " WHERE PlasticTypeId = " + S(p + 1) + ";";
      out.push_back(std::string("UPDATE [PlasticTypes] SET [StabilityModifier] = '") + stability[p] + "'" + where);
      out.push_back(std::string("UPDATE [PlasticTypes] SET [WearModifier] = '") + wear[p] + "'" + where);
      out.push_back("UPDATE [PlasticTypes] SET [UnlockLevel] = " + S(unlock[p]) + where);
    }
  } else if (version == "0.2.7a") {
    out.push_back("ALTER TABLE [Rounds] ADD COLUMN [TeeLength] INT;");
    out.push_back("ALTER TABLE [Rounds] ADD COLUMN [BasketLength] INT;");
    out.push_back("UPDATE [Rounds] SET [TeeLength] = 1;");
    out.push_back("UPDATE [Rounds] SET [BasketLength] = 1;");
    // Rebuilt rather than altered: the stability and wear columns change from INT to TEXT and a
    // distance modifier is added. The unlock levels of types 2 and 3 also move from 5 and 10 to 7
    // and 12.
    out.push_back("DROP TABLE IF EXISTS [PlasticTypes];");
    out.push_back(plasticTable);
    out.push_back("INSERT INTO [PlasticTypes] VALUES(1,'Base', '0.8', '1.0', '1.0', '0.42', 1);");
    out.push_back("INSERT INTO [PlasticTypes] VALUES(2,'Mid', '1.0', '1.1', '0.8', '0.45', 7);");
    out.push_back("INSERT INTO [PlasticTypes] VALUES(3,'Premium', '1.2', '1.2', '0.6', '0.48', 12);");
  } else if (version == "0.2.9") {
    out.push_back("UPDATE [Courses] SET [SeasonPassCost] = 10 WHERE CourseId = 0;");
    out.push_back("DROP TABLE IF EXISTS [CourseConfiguration];");
    out.push_back(
        "CREATE TABLE [CourseConfiguration] ([CourseId] INT, [TeeRedOpen] BOOL, [TeeWhiteOpen] BOOL, "
        "[TeeBlueOpen] BOOL, [TeeGoldOpen] BOOL, [BasketRedOpen] BOOL, [BasketWhiteOpen] BOOL, "
        "[BasketBlueOpen] BOOL, [BasketGoldOpen] BOOL);");
    // Covers the four courses that exist at this version. Courses 4, 5 and 6 get their
    // configuration row in the steps that insert them.
    for (int c = 0; c <= 3; ++c) Configuration(out, c);
    out.push_back("ALTER TABLE [PlayerDiscs] ADD COLUMN [Favorite] BOOL;");
    out.push_back("UPDATE [PlayerDiscs] SET [Favorite] = 0;");
  } else if (version == "0.3.1") {
    // Step "0.2.9" set this flag to 0 for all discs; here the four starter discs become favorites.
    for (int i = 1; i <= 4; ++i)
      out.push_back("UPDATE [PlayerDiscs] SET [Favorite] = 1 WHERE [PlayerDiscId] = " + S(i) + ";");
    Course(out, 4, seed::Courses[4].seasonPassCost);
    Configuration(out, 4);
    Biome(out, 5);  // Pines
    Holes(out, 4, 73, false);
    // The columns stay the same and the values of types 2 and 3 change: the value modifiers rise
    // from 1.0 and 1.2 to 1.1 and 1.3.
    out.push_back("DROP TABLE IF EXISTS [PlasticTypes];");
    out.push_back(plasticTable);
    out.push_back("INSERT INTO [PlasticTypes] VALUES(1,'Base', '0.8', '1.0', '1.0', '0.42', 1);");
    out.push_back("INSERT INTO [PlasticTypes] VALUES(2,'Mid', '1.1', '1.2', '0.6', '0.45', 7);");
    out.push_back("INSERT INTO [PlasticTypes] VALUES(3,'Premium', '1.3', '1.3', '0.4', '0.48', 12);");
  } else if (version == "0.4.0") {
    out.push_back("ALTER TABLE [Players] ADD COLUMN [Putting] INT;");
    out.push_back("UPDATE [Players] SET [Putting] = 0;");
    // These three columns have no default, so existing rounds hold NULL in them until step
    // "0.4.0b" fills them.
    out.push_back("ALTER TABLE [Rounds] ADD COLUMN [HoleThrows] INT;");
    out.push_back("ALTER TABLE [Rounds] ADD COLUMN [CurrentPositionX] TEXT;");
    out.push_back("ALTER TABLE [Rounds] ADD COLUMN [CurrentPositionZ] TEXT;");
  } else if (version == "0.4.0b") {
    out.push_back("UPDATE [Rounds] SET [HoleThrows] = 0;");
    out.push_back("UPDATE [Rounds] SET [CurrentPositionX] = '0.0';");
    out.push_back("UPDATE [Rounds] SET [CurrentPositionZ] = '0.0';");
  } else if (version == "0.6.2") {
    // Replaces the -1 seeds of courses 0 to 4. Id 73 gives row 72 / 18 = 4 and column 72 % 18 = 0,
    // so hole 1 of course 4 gets 568503232.
    for (int id = 1; id <= 90; ++id)
      out.push_back("UPDATE [Holes] SET HoleSeed = " + S(seed::HoleSeeds[(id - 1) / 18][(id - 1) % 18]) +
                    " WHERE HoleId = " + S(id) + ";");
  } else if (version == "0.7.0") {
    Biome(out, 6);  // Swampland
    Course(out, 5, seed::Courses[5].seasonPassCost);
    Configuration(out, 5);
    // The same ids as course 4's holes; step "0.7.0b" moves them to 91..108.
    Holes(out, 5, 73, false);
  } else if (version == "0.7.0a") {
    out.push_back("DROP TABLE IF EXISTS [Statistics];");
    out.push_back("CREATE TABLE [Statistics] ([StatisticsName] TEXT, [StatisticsValue] TEXT);");
    for (const char* name :
         {"HOLERESULT_ACES", "HOLERESULT_BIRDIES", "HOLERESULT_PARS", "HOLERESULT_BOGEYS", "HOLERESULT_DOUBLEBOGEYS",
          "HOLERESULT_MORE", "THROWS_DRIVES", "THROWS_APPROACHES", "THROWS_PUTTS", "THROWS_OB", "VIDEOS_WATCHED"})
      Statistic(out, name);
    Option(out, "DISABLE_GAME_SERVICES", "false");
  } else if (version == "0.7.0b") {
    // The course filter is needed because ids 73 to 90 belong to courses 4 and 5 at this point;
    // without it course 4 would receive course 5's seeds. The seeds go in before the ids move,
    // since this update still searches by the old ones.
    for (int n = 1; n <= 18; ++n)
      out.push_back("UPDATE [Holes] SET HoleSeed = " + S(seed::HoleSeeds[5][n - 1]) + " WHERE HoleId = " + S(72 + n) +
                    " AND CourseId = 5;");
    // Moves 73 to 91 and so on up to 90 to 108. The new ids lie above every id searched for, so no
    // row is moved twice.
    for (int n = 1; n <= 18; ++n)
      out.push_back("UPDATE [Holes] SET HoleId = " + S(90 + n) + " WHERE HoleId = " + S(72 + n) + " AND CourseId = 5;");
  } else if (version == "0.8.0a") {
    Option(out, "SHOW_TOOLTIPS", "true");
    Option(out, "TOOLTIP_SHOWN_POWER_METER", "false");
    Option(out, "TOOLTIP_SHOWN_THROW_SETTINGS", "false");
  } else if (version == "0.8.1") {
    for (const char* name : {"TOOLTIP_SHOWN_GAME_MODE", "TOOLTIP_SHOWN_BIOMES", "TOOLTIP_SHOWN_COURSES",
                             "TOOLTIP_SHOWN_SLIDERS", "TOOLTIP_SHOWN_TEEPIN"})
      Option(out, name, "false");
  } else if (version == "1.0.0") {
    Option(out, "CURRENT_TEE_INDEX", "1");
    Option(out, "CURRENT_BASKET_INDEX", "1");
  } else if (version == "2.0.2") {
    // The id is created when the list is built, not when the statement runs, so it is fixed in the
    // text of this list.
    Option(out, "USER_ID", Guid::NewGuid().ToString());
  } else if (version == "2.1.0") {
    Biome(out, 7);  // Rainforest
    Course(out, 6, seed::Courses[6].seasonPassCost);
    Configuration(out, 6);
    // Takes ids 109 to 126, following course 5's block. The real seeds go in at once, because no
    // later step sets them for this course.
    Holes(out, 6, 109, true);
  } else if (version == "2.2.0") {
    // The daily hole's first completed attempt of each day.
    out.push_back("DROP TABLE IF EXISTS [DailyResults];");
    out.push_back("CREATE TABLE [DailyResults] ([Day] TEXT, [HoleCode] TEXT, [Throws] INT);");
  } else if (version == "2.3.0") {
    // The player's courses from codes, and rounds played on them: a round names its course by
    // the code's canonical text (none for the fixed courses) and says whether its finished
    // score has reached the course's board yet.
    out.push_back("DROP TABLE IF EXISTS [MyCourses];");
    out.push_back(
        "CREATE TABLE [MyCourses] ([MyCourseId] INT, [CourseName] TEXT, [CourseCode] TEXT, [SequenceNumber] INT);");
    out.push_back("ALTER TABLE [Rounds] ADD COLUMN [CourseCode] TEXT;");
    out.push_back("ALTER TABLE [Rounds] ADD COLUMN [Posted] INT;");
    // Gives rounds from before this version the values for a fixed course and an unposted score in
    // place of NULL.
    out.push_back("UPDATE [Rounds] SET [CourseCode] = '', [Posted] = 0;");
  } else {
    // Returns before the version update below, so an unknown name cannot be recorded as the
    // database's version.
    return {};
  }
  out.push_back("UPDATE [Version] SET [Version] = '" + version + "';");
  return out;
}

}  // namespace kestrin::UpgradeChain

#pragma once
// The game's questions to its database, one operation each. Every operation runs on one keyed
// connection to databasePath, kept open between operations (opened again when the path, the
// key or the file there changes), and binds its values as parameters; the records it returns
// belong to the caller. Failures are logged to the engine log and passed on.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "persistence/Records.h"

namespace kestrin {

class Connection;

class DataAccess {
 public:
  // While a batch is open, every operation runs on its one connection inside one transaction,
  // committed by Commit(): what one moment of play writes (a throw, a finished hole) lands
  // whole or not at all, with one disk sync. A batch that ends without Commit (a failure
  // on the way) rolls everything back. A batch opened inside another joins it.
  class WriteBatch {
   public:
    explicit WriteBatch(const char* what);
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
    void Commit();

   private:
    bool outer = false;
    bool done = false;
    const char* what;
  };

  // The live file; set by KestrinCore.Init before the first query.
  static inline std::string databasePath;
  // Closes the kept connection (the next operation opens one again). Whatever copies, moves,
  // reads or replaces the file's bytes calls it first, so that no connection of the game
  // holds the file or its write-ahead log while that happens. Not inside a batch.
  static void CloseConnection();

  static std::string GetDatabaseVersion();

  // Equipment.
  static std::vector<MoldData> GetMolds(const std::string& moldName = {});
  static std::vector<MoldData> GetUnlockedMolds(const std::string& moldName, int level);
  static std::vector<PlasticTypeData> GetPlasticTypes();
  static std::vector<DiscData> GetPlayerDiscs(const std::string& moldName = {});
  static int GetPlayerDiscCount();
  static int GetDiscCount();
  static int GetNextDiscId();
  static int GetNextPlayerDiscId();
  // Gives a disc with DiscId -1 the next free id; returns the id.
  static int InsertDisc(DiscData& disc);
  static int InsertPlayerDisc(const DiscData& disc, int playerId);
  // Condition and favourite flag of the disc's Discs row.
  static void SaveDisc(const DiscData& disc);
  static void SavePlayerDisc(const DiscData& disc);
  static int DeleteDisc(const DiscData& disc);
  static int DeletePlayerDisc(const DiscData& disc, int playerId);
  // A bought disc in one transaction: its Discs row (a new id when DiscId is -1), the
  // player's PlayerDiscs row and the player's record as given (its coins already lowered), so
  // a kill in between can leave neither a disc unpaid nor coins spent on nothing. The disc
  // gets its id only once the transaction is in; returns it.
  static int BuyDisc(DiscData& disc, int playerId, const PlayerData& player);
  // A trashed disc's PlayerDiscs rows and its Discs row in one transaction: no orphan row.
  static void TrashDisc(const DiscData& disc, int playerId);
  // A bought course, its biome and the player's record in one transaction.
  static void BuyCourse(int courseId, int biomeTypeId, const PlayerData& player);
  // A bought blue (or other) tee or basket of a course with the player's record, likewise.
  static void BuyTee(int courseId, int teeLength, const PlayerData& player);
  static void BuyBasket(int courseId, int basketLength, const PlayerData& player);

  // Courses, holes and biomes.
  static std::vector<Course> GetCourses();
  static Course GetCourse(int courseId);
  static std::vector<Hole> GetHoles(int courseId);
  static std::vector<BiomeData> GetBiomes();
  static std::vector<BiomeData> GetRealBiomes();
  static void PurchaseCourse(int courseId);
  static void PurchaseBiome(int biomeTypeId);
  static void PurchaseTee(int courseId, TeeLength teeLength);
  static void PurchaseTee(int courseId, int teeLength);
  static void PurchaseBasket(int courseId, BasketLength basketLength);
  static void PurchaseBasket(int courseId, int basketLength);
  // Best completed round of the course with that tee and basket; -1 when there is none.
  static int GetCourseStatisticsSummary(int courseId, int teeLength, int basketLength);

  // Rounds and hole results.
  static int GetRoundCount();
  static int GetNextRoundId();
  static int InsertRound(const RoundData& round);
  static int UpdateRound(const RoundData& round);
  // Deletes the round and its hole results together.
  static int DiscardRound(const RoundData& round);
  static RoundData GetRoundInProgress();
  static std::vector<HoleResult> GetHoleResults(int roundId);
  static int GetHoleResultCount();
  static int GetNextHoleResultId();
  static int InsertHoleResult(const HoleResult& holeResult);
  // A finished hole in one transaction: its result row and the round's row (with the hole's
  // throws and lie reset), so a kill between them cannot resume the next hole at the old lie.
  static void FileHoleResult(const HoleResult& holeResult, const RoundData& round);

  // Player, statistics and options.
  static PlayerData GetPlayerData();
  static void SavePlayerData(const PlayerData& playerData);
  static std::vector<StatisticsData> GetStatistics();
  static int SaveStatistic(const std::string& statisticName, const std::string& statisticValue);
  static std::vector<OptionData> GetOptions();
  static int SaveOption(const std::string& optionName, const std::string& optionValue);
  // SaveOption for a setting newer than the schema's rows: the row is added when it is missing,
  // in the same transaction.
  static void StoreOption(const std::string& optionName, const std::string& optionValue);

  // The daily hole: the first completed attempt of each day (YYYY-MM-DD, UTC), kept.
  struct DailyResult {
    std::string Day, HoleCode;
    int Throws = 0;
  };
  static std::optional<DailyResult> GetDailyResult(const std::string& day);
  // Stores the day's result unless one is stored already; true when this one was stored.
  static bool SaveFirstDailyResult(const DailyResult& result);

  // The player's courses from codes, in the order they were added; the code is its canonical text.
  struct MyCourse {
    int MyCourseId = -1;
    std::string CourseName, CourseCode;
  };
  static std::vector<MyCourse> GetMyCourses();
  // Stores the course unless one with the same code is stored already; the id of the stored
  // one, and whether this call added it.
  static std::pair<int, bool> AddMyCourse(const std::string& courseName, const std::string& courseCode);
  static void DeleteMyCourse(int myCourseId);
  // The finished rounds of a code's course: how many, and the fewest throws (-1 with none).
  struct CodeCourseBest {
    int Best = -1;
    int Rounds = 0;
  };
  static CodeCourseBest GetCodeCourseBest(const std::string& courseCode);
  // Finished code rounds whose score has not reached the course's board yet, oldest first.
  static std::vector<RoundData> GetUnpostedCodeRounds();
  // The board took the round's score, or refused it for good (Posted 1 or 2): no more tries.
  static void MarkRoundPosted(int roundId, bool refused = false);
};

}  // namespace kestrin

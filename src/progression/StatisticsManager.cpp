/*
 * Keeps counters in plain members and matches them to database rows by name through one table.
 * Init loads the rows, then copies them into the members and sums the totals. Increment changes
 * one member and stores it, leaving the loaded rows and the totals as they were.
 */
#include "progression/StatisticsManager.h"

#include <optional>

#include "core/LogManager.h"
#include "persistence/DataAccess.h"
#include "persistence/DecimalText.h"
#include "persistence/KestrinDatabaseManager.h"
#include "platform/Log.h"

namespace kestrin {

namespace {
struct Counter {
  const char* name;
  int StatisticsManager::*field;
};
// These names are the stored keys. A counter missing from this table is ignored on loading, and
// Increment throws for it.
constexpr Counter kCounters[] = {
    {"HOLERESULT_ACES", &StatisticsManager::HoleResultAces},
    {"HOLERESULT_BIRDIES", &StatisticsManager::HoleResultBirdies},
    {"HOLERESULT_PARS", &StatisticsManager::HoleResultPars},
    {"HOLERESULT_BOGEYS", &StatisticsManager::HoleResultBogeys},
    {"HOLERESULT_DOUBLEBOGEYS", &StatisticsManager::HoleResultDoubleBogeys},
    {"HOLERESULT_MORE", &StatisticsManager::HoleResultMore},
    {"THROWS_DRIVES", &StatisticsManager::ThrowsDrives},
    {"THROWS_APPROACHES", &StatisticsManager::ThrowsApproaches},
    {"THROWS_PUTTS", &StatisticsManager::ThrowsPutts},
    {"THROWS_OB", &StatisticsManager::ThrowsOB},
    {"VIDEOS_WATCHED", &StatisticsManager::VideosWatched},
};

// The game only stores whole numbers; anything else (a damaged or hand-edited row) counts as 0
// rather than stopping the load.
int WholeNumberOrZero(const std::string& name, const std::string& text) {
  if (std::optional<int> value = ParseInteger(text)) return *value;
  LogManager::Write("StatisticsManager: " + name + " is not a whole number; read as 0.");
  return 0;
}
}  // namespace

int* StatisticsManager::Field(const std::string& statisticName) {
  for (const Counter& c : kCounters)
    if (statisticName == c.name) return &(this->*c.field);
  return nullptr;
}

void StatisticsManager::Init() {
  Load();
  RefreshValues();
  // Set even when no database was ready and no rows were read.
  Loaded = true;
}

void StatisticsManager::Load() {
  KestrinDatabaseManager* database = KestrinDatabaseManager::Instance();
  statistics = database && database->Initialized ? DataAccess::GetStatistics() : std::vector<StatisticsData>{};
}

// A counter without a row keeps its current value, and rows with unknown names are passed over.
// The totals come last because they add up the fresh counters.
void StatisticsManager::RefreshValues() {
  for (const StatisticsData& row : statistics)
    if (int* field = Field(row.StatisticsName)) *field = WholeNumberOrZero(row.StatisticsName, row.StatisticsValue);
  ThrowsTotal = ThrowsDrives + ThrowsApproaches + ThrowsPutts + ThrowsOB;
  HolesPlayed =
      HoleResultAces + HoleResultBirdies + HoleResultPars + HoleResultBogeys + HoleResultDoubleBogeys + HoleResultMore;
}

int StatisticsManager::Increment(const std::string& statisticName) {
  int* field = Field(statisticName);
  // Thrown before anything changes, so an unknown name neither counts nor reaches the database.
  if (!field) throw Error("StatisticsManager: no statistic named " + statisticName);
  ++*field;
  DataAccess::SaveStatistic(statisticName, std::to_string(*field));
  return *field;
}

std::string StatisticsManager::AverageThrowsText() const {
  if (HolesPlayed == 0) return "0.00";
  // Dividing as floats keeps the fraction: 7 throws over 2 holes average 3.5, not 3.
  return FormatTwoDecimals(static_cast<float>(ThrowsTotal) / static_cast<float>(HolesPlayed));
}

}  // namespace kestrin

#pragma once
// The player's lifetime counters, one row of the Statistics table each. The database is the
// authority: every Init re-reads all rows. The derived totals are computed only there, so
// during a hole they keep the values of the last load.
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "persistence/PlayRecords.h"

namespace kestrin {

class StatisticsManager : public Singleton<StatisticsManager> {
 public:
  int HoleResultAces = 0;
  int HoleResultBirdies = 0;
  int HoleResultPars = 0;
  int HoleResultBogeys = 0;
  int HoleResultDoubleBogeys = 0;
  int HoleResultMore = 0;
  int ThrowsDrives = 0;
  int ThrowsApproaches = 0;
  int ThrowsPutts = 0;
  int ThrowsOB = 0;
  int VideosWatched = 0;

  // Derived in RefreshValues only.
  int HolesPlayed = 0;
  int ThrowsTotal = 0;

  bool Loaded = false;

  void Init();
  void Load();
  void RefreshValues();

  // Adds one to the counter stored under `statisticName` and stores it at once; returns the
  // new count. A name that is no counter is refused.
  int Increment(const std::string& statisticName);

  // ThrowsTotal / HolesPlayed with two decimals; "0.00" before any hole.
  std::string AverageThrowsText() const;

  const std::vector<StatisticsData>& Rows() const { return statistics; }

 private:
  int* Field(const std::string& statisticName);
  std::vector<StatisticsData> statistics;
};

}  // namespace kestrin

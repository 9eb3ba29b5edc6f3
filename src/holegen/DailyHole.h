#pragma once
// The daily hole: one hole per UTC day, the same for every player. The rule, kept fixed so that
// every game agrees: h = the 32-bit text hash of "kestrin daily YYYY-MM-DD" taken as unsigned;
// the seed is h mod 1,000,000,000, the biome the seed mod 8, white tee and white basket.
// The day is today's UTC date, or the setting `daily_date` (YYYY-MM-DD) when it is set.
#include <optional>
#include <string>
#include <string_view>

#include "holegen/HoleCode.h"

namespace kestrin {

struct CivilDate {
  int Year = 1970, Month = 1, Day = 1;
  bool operator==(const CivilDate&) const = default;
  std::string Text() const;  // YYYY-MM-DD
  CivilDate Next() const;
  // Only a real calendar day in YYYY-MM-DD form.
  static std::optional<CivilDate> Parse(std::string_view text);
  static CivilDate UtcToday();
};

namespace DailyHole {
HoleCode For(const CivilDate& day);
// Throws std::runtime_error when the `daily_date` setting is not a date.
CivilDate Today();
}  // namespace DailyHole

}  // namespace kestrin

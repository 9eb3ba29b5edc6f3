/*
 * Derives a hole code from a calendar date. Today supplies the date, from the setting or the UTC
 * clock, and For hashes its text, so the same date gives the same code.
 */
#include "holegen/DailyHole.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "platform/Random.h"
#include "platform/Settings.h"

namespace kestrin {

namespace {
bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must be 1 to 12, as it indexes the array.
int DaysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Leap(y) ? 29 : days[m - 1];
}
}  // namespace

std::string CivilDate::Text() const {
  char s[16];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d", Year, Month, Day);
  return s;
}

CivilDate CivilDate::Next() const {
  CivilDate d = *this;
  // 2024-12-31 becomes day 32, then day 1 of month 13, then 2025-01-01.
  if (++d.Day > DaysIn(d.Year, d.Month)) {
    d.Day = 1;
    if (++d.Month > 12) d.Month = 1, ++d.Year;
  }
  return d;
}

std::optional<CivilDate> CivilDate::Parse(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto number = [&](size_t from, size_t count, int& out) {
    out = 0;
    for (size_t i = from; i < from + count; ++i) {
      // Digits only, so signs and spaces are refused.
      if (t[i] < '0' || t[i] > '9') return false;
      out = out * 10 + (t[i] - '0');
    }
    return true;
  };
  CivilDate d;
  if (!number(0, 4, d.Year) || !number(5, 2, d.Month) || !number(8, 2, d.Day)) return std::nullopt;
  // The month range is tested before DaysIn uses it.
  if (d.Year < 1970 || d.Month < 1 || d.Month > 12 || d.Day < 1 || d.Day > DaysIn(d.Year, d.Month))
    return std::nullopt;
  return d;
}

CivilDate CivilDate::UtcToday() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // tm_year counts from 1900 and tm_mon from 0.
  return CivilDate{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
}

namespace DailyHole {

HoleCode For(const CivilDate& day) {
  // Made unsigned before the remainder, which could otherwise be negative. The date's zero padding
  // is part of the hashed text, so changing Text changes every daily hole.
  const uint32_t h = static_cast<uint32_t>(TextHash("kestrin daily " + day.Text()));
  HoleCode code;
  code.Seed = static_cast<int>(h % 1000000000u);
  code.BiomeTypeId = code.Seed % 8;
  return code;
}

CivilDate Today() {
  const std::string set = Settings::Get("daily_date");
  if (set.empty()) return CivilDate::UtcToday();
  if (auto d = CivilDate::Parse(set)) return *d;
  throw std::runtime_error("the setting daily_date is not a date in YYYY-MM-DD form");
}

}  // namespace DailyHole
}  // namespace kestrin

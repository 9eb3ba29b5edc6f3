/*
 * Orders disc and mold lists by comparing a chain of keys and stopping at the first that differs.
 * Descending turns one pair of values into -1, 0 or 1, the sort functions chain those results, and
 * SortBy hands the chain to a stable sort.
 */
#include "equipment/DiscSort.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrin {

namespace {
// -1 when a comes first (the larger), 1 when b does, 0 when equal.
template <typename T>
int Descending(const T& a, const T& b) {
  // Needs just operator>, so numbers and strings both work; names therefore run from Z to A.
  if (a > b) return -1;
  if (b > a) return 1;
  return 0;
}

// Stable sort on the first key that differs.
template <typename Record, typename Keys>
void SortBy(std::vector<Record>& list, Keys keys) {
  // Equal records must give false here, as stable_sort requires of its comparison; a test for <= 0
  // would break that.
  std::stable_sort(list.begin(), list.end(), [&](const Record& a, const Record& b) { return keys(a, b) < 0; });
}
}  // namespace

// Value (3) gives 4 % 4 = 0, which is Speed. The 4 has to match the number of DiscSort members.
DiscSort NextDiscSort(DiscSort sort) { return static_cast<DiscSort>((static_cast<int>(sort) + 1) % 4); }

float Hue(vec4 color) {
  const float r = color.r, g = color.g, b = color.b;
  const float max = std::max({r, g, b}), min = std::min({r, g, b});
  const float delta = max - min;
  if (!(delta > 0)) return 0;
  float h;
  if (max == r)
    h = 60 * std::fmod((g - b) / delta, 6.0f);
  else if (max == g)
    h = 60 * ((b - r) / delta + 2);
  else
    h = 60 * ((r - g) / delta + 4);
  // For (1, 0, 0.5) the red branch gives 60 * -0.5 = -30, which becomes 330.
  if (h < 0) h += 360;
  // A tiny negative hue plus 360 can round to exactly 360 in float, which is folded back to 0.
  return h >= 360 ? 0 : h;
}

void SortDiscs(std::vector<DiscData>& discs, DiscSort sort) {
  auto hue = [](const DiscData& a, const DiscData& b) { return Descending(Hue(a.BaseColor), Hue(b.BaseColor)); };
  switch (sort) {
    case DiscSort::Speed:
      SortBy(discs, [&](const DiscData& a, const DiscData& b) {
        if (int c = Descending(a.Speed, b.Speed)) return c;
        if (int c = Descending(a.MoldName, b.MoldName)) return c;
        if (int c = Descending(a.PlasticStabilityModifier, b.PlasticStabilityModifier)) return c;
        return hue(a, b);
      });
      break;
    case DiscSort::Weight:
      SortBy(discs, [&](const DiscData& a, const DiscData& b) {
        if (int c = Descending(a.Weight, b.Weight)) return c;
        if (int c = Descending(a.MoldName, b.MoldName)) return c;
        if (int c = Descending(a.PlasticStabilityModifier, b.PlasticStabilityModifier)) return c;
        if (int c = Descending(a.Speed, b.Speed)) return c;
        return hue(a, b);
      });
      break;
    // Hue is the sole key, so greys, with hue 0, end up last beside pure reds.
    case DiscSort::Color:
      SortBy(discs, hue);
      break;
    case DiscSort::Value:
      SortBy(discs, [&](const DiscData& a, const DiscData& b) {
        if (int c = Descending(a.Value(), b.Value())) return c;
        if (int c = Descending(a.MoldName, b.MoldName)) return c;
        if (int c = Descending(a.Speed, b.Speed)) return c;
        return Descending(a.Weight, b.Weight);
      });
      break;
  }
}

void SortMolds(std::vector<MoldData>& molds, MoldSort sort) {
  if (sort == MoldSort::Stability) {
    SortBy(molds, [](const MoldData& a, const MoldData& b) {
      if (int c = Descending(a.Fade, b.Fade)) return c;
      if (int c = Descending(a.MoldName, b.MoldName)) return c;
      return Descending(a.Speed, b.Speed);
    });
  } else {
    SortBy(molds, [](const MoldData& a, const MoldData& b) {
      if (int c = Descending(a.Speed, b.Speed)) return c;
      return Descending(a.MoldName, b.MoldName);
    });
  }
}

}  // namespace kestrin

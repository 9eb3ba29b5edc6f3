#pragma once
// The orders of the disc row and the mold list. Every key is descending and every sort is
// stable, so discs equal in every key keep the order they had.
#include <cstdint>
#include <vector>

#include "persistence/EquipmentRecords.h"

namespace kestrin {

enum class DiscSort : int32_t { Speed = 0, Weight = 1, Color = 2, Value = 3 };
enum class MoldSort : int32_t { Speed = 0, Stability = 1 };

// Speed, Weight, Color, Value and round again.
DiscSort NextDiscSort(DiscSort sort);
// Hue of a colour in degrees, 0 up to 360 (0 for greys), by the usual RGB-to-HSV rule.
float Hue(vec4 color);
void SortDiscs(std::vector<DiscData>& discs, DiscSort sort);
void SortMolds(std::vector<MoldData>& molds, MoldSort sort);

}  // namespace kestrin

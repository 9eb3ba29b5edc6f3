/*
 * Turns a biome type into its enumerator's name.
 */
#include "holegen/Biome.h"

namespace kestrin {

std::string BiomeTypeName(BiomeType type) {
  switch (type) {
    case BiomeType::WoodedHills:
      return "WoodedHills";
    case BiomeType::Wasteland:
      return "Wasteland";
    case BiomeType::Glacier:
      return "Glacier";
    case BiomeType::Tropics:
      return "Tropics";
    case BiomeType::Pines:
      return "Pines";
    case BiomeType::Swampland:
      return "Swampland";
    case BiomeType::Rainforest:
      return "Rainforest";
    case BiomeType::Desert:
      return "Desert";
  }
  // A value outside the enumeration comes out as its decimal number, so 9 gives "9" and the result
  // is never empty.
  return std::to_string(static_cast<int32_t>(type));
}

}  // namespace kestrin

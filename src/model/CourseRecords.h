/*
 * Plain value records for the course tree: a Course holds its Holes, and each Hole holds its Tees
 * and Baskets, all by value, so copying a Course copies everything below it. The id fields repeat
 * those links as numbers, and nothing here keeps the two in step.
 */
#pragma once
// Courses, holes, biomes and the tee and basket placements the hole generator makes.
#include <cstdint>
#include <string>
#include <vector>

#include "model/Guid.h"

namespace kestrin {

// RoundData carries lengths as plain ints, where its default of 1 means White, so renumbering
// would change their meaning.
enum class TeeLength : int32_t { Red = 0, White = 1, Blue = 2, Gold = 3 };
enum class BasketLength : int32_t { Red = 0, White = 1, Blue = 2, Gold = 3 };
enum class BiomeType : int32_t {
  WoodedHills = 0,
  Wasteland = 1,
  Glacier = 2,
  Tropics = 3,
  Pines = 4,
  Swampland = 5,
  Rainforest = 6,
  Desert = 7
};

class TeeData {
 public:
  // A default-built tee draws a fresh random id; the constructor taking an id uses that one
  // instead, and a copy shares its source's id.
  Guid TeeId = Guid::NewGuid();
  int HoleId = -1;
  int TeeType = 0;
  float PositionX = 0, PositionY = 0, PositionZ = 0;

  TeeData() = default;
  TeeData(Guid id, int type, float x, float y, float z, int holeId)
      : TeeId(id), HoleId(holeId), TeeType(type), PositionX(x), PositionY(y), PositionZ(z) {}
};

class BasketData {
 public:
  Guid BasketId = Guid::NewGuid();
  int HoleId = -1;
  int BasketType = 0;
  float PositionX = 0, PositionY = 0, PositionZ = 0;

  BasketData() = default;
  BasketData(Guid id, int type, float x, float y, float z, int holeId)
      : BasketId(id), HoleId(holeId), BasketType(type), PositionX(x), PositionY(y), PositionZ(z) {}
};

class Hole {
 public:
  int HoleId = 0;
  int CourseId = 0;
  std::string HoleName;
  int HoleNumber = 1;
  int HoleSeed = -1;  // -1: no fixed seed
  std::vector<TeeData> Tees;
  std::vector<BasketData> Baskets;
};

// The default record stands for generated play that belongs to no course.
class Course {
 public:
  int CourseId = 0;
  std::string CourseName = "Quick Play";
  // -1 lies outside BiomeType, whose values run from 0 to 7.
  int BiomeTypeId = -1;
  int CourseSeed = -1;
  int DayPassCost = 0;
  int SeasonPassCost = 0;
  bool Open = true;
  // Separate from Holes.size(); filling Holes does not update it.
  int HoleCount = 0;
  float Distance = 0;
  bool Active = true;
  int SequenceNumber = 0;
  bool TeeRedOpen = false, TeeWhiteOpen = false, TeeBlueOpen = false, TeeGoldOpen = false;
  bool BasketRedOpen = false, BasketWhiteOpen = false, BasketBlueOpen = false, BasketGoldOpen = false;
  std::vector<Hole> Holes;

  // A default record reads "Quick Play(-1)".
  std::string ToString() const { return CourseName + "(" + std::to_string(CourseSeed) + ")"; }
};

class BiomeData {
 public:
  int BiomeTypeId = 0;
  bool Open = true;
  bool Active = true;
  int SequenceNumber = 0;
};

}  // namespace kestrin

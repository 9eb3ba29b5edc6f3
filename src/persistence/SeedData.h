#pragma once
// The fixed content of a fresh database: molds, courses, biomes and hole seeds.
namespace kestrin::seed {

struct MoldSeed {
  int id;
  const char* name;
  const char* description;
  int speed, glide, turn, fade, moldTypeId, unlockLevel;
};

struct CourseSeed {
  int id;
  const char* name;
  int biomeTypeId, courseSeed, dayPassCost, seasonPassCost, open, active, sequenceNumber;
};

struct BiomeSeed {
  int id;
  const char* name;
  int biomeTypeId, open, active, sequenceNumber;
};

extern const MoldSeed Molds[34];
// Courses as the latest version holds them (course 0's season pass starts at 0 in the base
// list and becomes 10 later).
extern const CourseSeed Courses[7];
// Biomes -1 (the "Random" pseudo-biome) to 6.
extern const BiomeSeed Biomes[8];
// Per course 0..6, the seeds of holes 1..18.
extern const int HoleSeeds[7][18];

}  // namespace kestrin::seed

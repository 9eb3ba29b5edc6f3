#pragma once
// Fingerprints and a JSON summary of a built hole, for tests that pin determinism and for the
// command line.
#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace kestrin {

class HoleEngine;
class TerrainData;

// FNV-1a 64 over the exact bits of the values.
uint64_t HashHeights(const TerrainData& data);
uint64_t HashTrees(const TerrainData& data);
uint64_t HashGrass(const TerrainData& data);
uint64_t HashGround(const TerrainData& data);  // the ground layers' weights
uint64_t HashTreeMap(const HoleEngine& engine);  // the woods cells
std::string HexHash(uint64_t h);

std::array<int, 3> TreeCountPerKind(const TerrainData& data);
std::array<int, 3> GrassCountPerKind(const TerrainData& data);

// Biome, water, the eight spots, the played tee and basket, wind, tree and grass counts per
// kind, and the hashes of heights, trees, grass, ground layers and tree map.
nlohmann::ordered_json HoleSummary(const HoleEngine& engine);

// Writes heights.png (shaded, with water), treemap.png, ground.png (the ground layers) and
// overview.png (ground, fairway, trees, tees and baskets) into `folder`; false when a file
// cannot be written.
bool WriteHolePictures(const HoleEngine& engine, const std::string& folder);

}  // namespace kestrin

#pragma once
// How a flying disc answers what it strikes, keyed by the struck collider's tag: one table, so
// the flyer names no surface. A tag not in the table gets the plain bounce.
#include <map>
#include <optional>
#include <string>

#include "flight/FlightSounds.h"

namespace kestrin {

// Where a slow enough hit brings the disc to rest.
enum class HitRest { None, OnGround, InBasket };

struct SurfaceResponse {
  float Factor = 0.4f;    // share of the speed kept
  bool Redirect = true;   // bounce off the surface (or drop); false keeps the heading
  bool Drop = false;      // the new heading is straight down
  bool StillAir = false;  // the wind stops acting on the disc
  std::optional<FlightSound> Sound;
  bool SoundOnce = false;  // at most once a flight
  HitRest Rest = HitRest::None;
  float RestBelowSpeed = 0;  // the disc comes to rest when slower than this
};

struct CollisionResponse {
  SurfaceResponse Whole;                 // any hit, or a part not listed below
  std::map<int, SurfaceResponse> Parts;  // by the sub-mesh that holds the hit triangle
};

class SurfaceResponses {
 public:
  SurfaceResponses() = delete;
  // The game's table.
  static const std::map<std::string, CollisionResponse>& Table();
  // The response to a hit on `tag` in sub-mesh `part` (-1: none found).
  static const SurfaceResponse& For(const std::string& tag, int part);
  // Whether the response to `tag` depends on the struck part.
  static bool ByPart(const std::string& tag);
};

}  // namespace kestrin

#include "flight/SurfaceResponses.h"

namespace kestrin {

namespace {
SurfaceResponse Trunk() {
  SurfaceResponse r;
  r.Sound = FlightSound::Thud;
  r.Factor = 0.3f;
  return r;
}

// Leaves slow the disc a little and let it through.
SurfaceResponse Foliage() {
  SurfaceResponse r;
  r.Sound = FlightSound::Leaves;
  r.Factor = 0.95f;
  r.Redirect = false;
  return r;
}

std::map<std::string, CollisionResponse> MakeTable() {
  std::map<std::string, CollisionResponse> t;
  {  // Inside the chains the disc loses nearly all its speed and drops.
    SurfaceResponse& r = t["ChainsInner"].Whole;
    r.StillAir = true;
    r.Factor = 0.005f;
    r.Drop = true;
  }
  {  // The outer chains ring once a flight and brake the disc without turning it.
    SurfaceResponse& r = t["ChainsOuter"].Whole;
    r.Sound = FlightSound::Chains;
    r.SoundOnce = true;
    r.StillAir = true;
    r.Factor = 0.03f;
    r.Redirect = false;
  }
  {  // The catcher holds a slow disc: the putt is made.
    SurfaceResponse& r = t["BasketCatcher"].Whole;
    r.Rest = HitRest::InBasket;
    r.RestBelowSpeed = 10.0f;
    r.Factor = 1.0f;
    r.Redirect = false;
  }
  {
    SurfaceResponse& r = t["Metal"].Whole;
    r.Sound = FlightSound::BasketHit;
    r.Factor = 0.2f;
  }
  // The two tree models hold trunk and foliage in opposite sub-meshes; any other part
  // bounces plainly.
  t["Tree"].Parts = {{0, Trunk()}, {1, Foliage()}};
  t["OppositeTree"].Parts = {{1, Trunk()}, {0, Foliage()}};
  {  // The ground skips the disc along, just above it, and stops a slow one.
    SurfaceResponse& r = t["Ground"].Whole;
    r.Rest = HitRest::OnGround;
    r.RestBelowSpeed = 2.0f;
  }
  return t;
}
}  // namespace

const std::map<std::string, CollisionResponse>& SurfaceResponses::Table() {
  static const std::map<std::string, CollisionResponse> table = MakeTable();
  return table;
}

const SurfaceResponse& SurfaceResponses::For(const std::string& tag, int part) {
  static const SurfaceResponse plain;
  auto it = Table().find(tag);
  if (it == Table().end()) return plain;
  auto p = it->second.Parts.find(part);
  return p != it->second.Parts.end() ? p->second : it->second.Whole;
}

bool SurfaceResponses::ByPart(const std::string& tag) {
  auto it = Table().find(tag);
  return it != Table().end() && !it->second.Parts.empty();
}

}  // namespace kestrin

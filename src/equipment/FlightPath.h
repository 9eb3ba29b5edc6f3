#pragma once
// A disc's flight seen from above, as its card shows it before the player buys or throws it:
// the game's own flight model (the step preview of the flight layer) at full power, a
// backhand drive from the right hand, released 1.5 units above flat ground with the nose 10
// degrees up, with no wind and no collisions, until it drops to the ground.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "persistence/EquipmentRecords.h"
#include "platform/Math.h"
#include "platform/render/Texture.h"

namespace kestrin {

class World;

class FlightPath {
 public:
  static constexpr int MaxSteps = 400;
  static constexpr float ReleaseHeight = 1.5f;
  static constexpr float ReleasePitch = -10;  // degrees; negative lifts the nose
  // One scale on every card, so that the paths compare: forward distance from the bottom to
  // the top edge, and the width that leaves, in scene units.
  static constexpr float Reach = 140;
  static constexpr int ImageWidth = 80;
  static constexpr int ImageHeight = 200;

  // Ground track of the flight in scene units: x to the right, y forward, the release first,
  // the landing (where it meets the ground) last.
  static std::vector<vec2> Compute(World& world, const DiscData& disc);
  // A mold's path as a disc of its lowest plastic (the one every mold is first offered in).
  static DiscData PreviewDisc(const MoldData& mold, const PlasticTypeData& plastic);

  // The path drawn white on a clear image with faint distance marks; cards tint it with the
  // disc's colour. Images are shared between discs that fly alike.
  static std::shared_ptr<const Texture> Image(World& world, const DiscData& disc);
  static std::shared_ptr<Texture> Draw(const std::vector<vec2>& path, int width = ImageWidth, int height = ImageHeight,
                                       float reach = Reach);

 private:
  static std::string Key(const DiscData& disc);
  static inline std::map<std::string, std::shared_ptr<const Texture>> images;
};

}  // namespace kestrin

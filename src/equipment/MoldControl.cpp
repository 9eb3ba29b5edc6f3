/*
 * Fills one mold card from its record and passes the player's choice back to the list. Each load
 * draws one random hue, used full for the silhouette, shaded for the header and outline and paler
 * for the flight path. PreviewPlastic has to be set before LoadMold, which draws the path with it.
 */
#include "equipment/MoldControl.h"

#include <string>

#include "equipment/DiscProfile.h"
#include "equipment/FlightPath.h"
#include "equipment/MoldsUI.h"
#include "formulas/Utility.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/ui/UiHandles.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace kestrin {

namespace {

// Cards made in the same clock tick still differ: each draw moves the clock's seed on.
int32_t NextColourSeed() {
  static uint32_t count = 0;
  // Two draws in the same tick get seeds 7919 apart; the unsigned sum may wrap before it is cut to
  // 32 bits.
  return static_cast<int32_t>(static_cast<uint64_t>(WallClock::Ticks()) + 7919u * ++count);
}
}  // namespace

void MoldControl::LoadMold(const MoldData& mold) {
  Mold = mold;
  SetText(MoldNameText, mold.MoldName);
  SetText(MoldTypeText, mold.MoldType);
  SetText(SpeedText, std::to_string(mold.Speed));
  SetText(GlideText, std::to_string(mold.Glide));
  SetText(TurnText, std::to_string(mold.Turn));
  SetText(FadeText, std::to_string(mold.Fade));

  Random random(NextColourSeed());
  const float hue = static_cast<float>(random.NextDouble() * 360.0);
  const vec4 colour(Utility::HsvToRgb(hue, 1, 1), 1);
  const vec4 dark = HeaderShade(colour);
  if (UiImage* profile = ProfileImage.Get()) {
    profile->Color = colour;
    int index = ProfileIndex(mold.MoldType);
    // A type without a silhouette leaves the image as it was.
    if (index >= 0 && ProfileTextures[static_cast<size_t>(index)])
      profile->Image = ProfileTextures[static_cast<size_t>(index)];
  }
  if (UiImage* header = HeaderBackground.Get()) header->Color = dark;
  if (UiImage* outline = Outline.Get()) outline->Color = dark;
  if (UiImage* path = FlightPathImage.Get()) {
    path->Image = FlightPath::Image(Object().GetWorld(), FlightPath::PreviewDisc(mold, PreviewPlastic));
    // A quarter of the way to white: pure red becomes (1, 0.25, 0.25).
    path->Color = vec4(glm::mix(vec3(colour), vec3(1), 0.25f), 1);
  }
}

void MoldControl::Select() {
  if (MoldsUI* list = ParentMoldsUI.Get()) list->SelectMold(Mold);
}

}  // namespace kestrin

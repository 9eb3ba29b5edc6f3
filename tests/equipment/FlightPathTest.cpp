// A card's flight path comes from the flight model: molds that turn go right, molds that fade
// come back left, faster molds fly further, and the image shows the path it was drawn from.
#include <gtest/gtest.h>

#include "equipment/FlightPath.h"
#include "platform/World.h"

namespace kestrin::testing {
namespace {

DiscData Disc(int speed, int glide, int turn, int fade) {
  MoldData mold;
  mold.Speed = speed;
  mold.Glide = glide;
  mold.Turn = turn;
  mold.Fade = fade;
  PlasticTypeData base;
  base.StabilityModifier = 1;
  base.DistanceModifier = 0.42f;
  return FlightPath::PreviewDisc(mold, base);
}

class FlightPathTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Get().Reset(); }
  void TearDown() override { World::Get().Reset(); }
};

TEST_F(FlightPathTest, TheTrackTurnsFadesAndLandsLikeTheMold) {
  struct Case {
    const char* name;
    DiscData disc;
    float minReach;
  };
  const Case cases[] = {{"understable driver", Disc(9, 5, -3, 1), 90},
                        {"overstable driver", Disc(12, 5, -1, 3), 100},
                        {"putter", Disc(2, 3, 0, 1), 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<vec2> track = FlightPath::Compute(World::Get(), c.disc);
    ASSERT_GT(track.size(), 20u);
    EXPECT_EQ(track.front(), vec2(0, 0));
    EXPECT_GT(track.back().y, c.minReach);
    EXPECT_LT(track.size(), static_cast<size_t>(FlightPath::MaxSteps)) << "it lands before the last step";
    for (size_t i = 1; i < track.size(); ++i) EXPECT_GT(track[i].y, track[i - 1].y) << "always forward";
  }
  // The understable mold ends right of the line; the overstable one comes back from its
  // widest point, and ends left of where the understable one does.
  auto under = FlightPath::Compute(World::Get(), Disc(9, 5, -3, 1));
  auto over = FlightPath::Compute(World::Get(), Disc(12, 5, -1, 3));
  float widest = 0;
  for (vec2 p : over) widest = std::max(widest, p.x);
  EXPECT_GT(under.back().x, 2);
  EXPECT_LT(over.back().x, widest - 1);
  EXPECT_LT(over.back().x, under.back().x);
  // Nothing of the rig is left in the scene.
  EXPECT_TRUE(World::Get().FindObjectsOfType<Component>().empty());
}

TEST_F(FlightPathTest, TheImageHoldsThePathAndIsSharedByDiscsThatFlyAlike) {
  const std::vector<vec2> path = {{0, 0}, {10, 50}, {-10, 100}};
  auto image = FlightPath::Draw(path, 80, 200, 140);
  const float scale = 192.0f / 140;
  auto alphaAt = [&](vec2 p) {
    return image->GetPixel(static_cast<int>(40 + p.x * scale), static_cast<int>(4 + p.y * scale)).a;
  };
  for (vec2 p : {vec2(0, 0), vec2(5, 25), vec2(10, 50), vec2(0, 75), vec2(-10, 100)}) EXPECT_GT(alphaAt(p), 0.9f);
  EXPECT_LT(alphaAt(vec2(20, 100)), 0.3f) << "away from the path the image is clear";
  EXPECT_LT(alphaAt(vec2(-20, 10)), 0.3f);

  DiscData a = Disc(9, 5, -3, 1), b = a, c = a;
  b.BaseColor = vec4(1, 0, 0, 1);  // colour is the card's tint, not the path's
  c.Condition = 0.5f;
  EXPECT_EQ(FlightPath::Image(World::Get(), a), FlightPath::Image(World::Get(), b));
  EXPECT_NE(FlightPath::Image(World::Get(), a), FlightPath::Image(World::Get(), c));
}

}  // namespace
}  // namespace kestrin::testing

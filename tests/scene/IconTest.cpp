// The interface's icons are pictures of their things: a white shape with a dark rim on a clear
// ground, each its own, and none the plain disc that stood in for them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene/Icons.h"

namespace kestrin {
namespace {

// Which pixels the icon covers (alpha above one half).
std::vector<bool> Covered(const Texture& t) {
  std::vector<bool> out;
  for (const Color& c : t.GetPixels()) out.push_back(c.a > 0.5f);
  return out;
}

double Differing(const std::vector<bool>& a, const std::vector<bool>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return static_cast<double>(n) / static_cast<double>(a.size());
}

TEST(Icons, EachIsAWhiteShapeWithADarkRimUnlikeTheOthersAndUnlikeADisc) {
  const char* names[] = {"Play", "Tee", "Basket", "Achievements", "Leaderboards", "SavedGames"};
  std::vector<std::vector<bool>> shapes;
  for (int i = 0; i < static_cast<int>(Icon::Count); ++i) {
    SCOPED_TRACE(names[i]);
    auto t = IconTexture(static_cast<Icon>(i));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, IconTexture(static_cast<Icon>(i))) << "made once, shared";
    const int w = t->Width(), h = t->Height();
    int white = 0, rim = 0, covered = 0;
    for (const Color& c : t->GetPixels()) {
      if (c.a > 0.99f && c.r > 0.95f && c.g > 0.95f && c.b > 0.95f) ++white;
      if (c.a > 0.99f && c.r < 0.15f && c.g < 0.15f && c.b < 0.15f) ++rim;
      covered += c.a > 0.5f;
    }
    EXPECT_GT(white, w * h / 20) << "a shape to tint";
    EXPECT_GT(rim, w * h / 50) << "a rim that reads on a light button";
    for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
      EXPECT_LT(t->GetPixel(x, y).a, 0.01f) << "clear corner " << x << "," << y;
    // The filled disc of the same area, centred: what a plain circle would have shown.
    const double r = std::sqrt(covered / 3.14159265);
    std::vector<bool> disc;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) disc.push_back(std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) <= r);
    const std::vector<bool> shape = Covered(*t);
    EXPECT_GT(Differing(shape, disc), 0.1) << "no disc";
    for (size_t j = 0; j < shapes.size(); ++j) EXPECT_GT(Differing(shape, shapes[j]), 0.1) << "unlike " << names[j];
    shapes.push_back(shape);
  }
}

}  // namespace
}  // namespace kestrin

/*
 * Draws each icon from geometry. An icon is a list of functions, each giving the signed distance
 * from a point to one simple shape; Draw evaluates them at every pixel centre, joins them by
 * taking the smallest, and turns that distance into a white fill and a dark rim with soft edges.
 * IconTexture is the way in: it draws an icon on its first request and hands out the same texture
 * from then on. Shape coordinates run from 0 to 1 across the icon with y down, and the flip to
 * bottom-up rows happens only when a pixel is stored.
 */
#include "scene/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/Math.h"

namespace kestrin {

namespace {

constexpr int kSize = 96;
constexpr float kRim = 0.045f;  // the dark rim, in icon widths

// Signed distance (icon widths, y down, negative inside) of one part of an icon.
using Shape = std::function<float(vec2)>;

Shape Circle(vec2 c, float r) {
  return [=](vec2 p) { return glm::length(p - c) - r; };
}
Shape Ring(vec2 c, float r, float half) {
  return [=](vec2 p) { return std::abs(glm::length(p - c) - r) - half; };
}
Shape Ellipse(vec2 c, vec2 r) {
  return [=](vec2 p) { return (glm::length((p - c) / r) - 1) * std::min(r.x, r.y); };
}
Shape Box(vec2 c, vec2 half, float round = 0.02f) {
  return [=](vec2 p) {
    // The box is shrunk by `round` here and grown by it again below, so `half` is the full half
    // size with the rounding included. `round` should therefore not exceed the smaller half side.
    vec2 q = glm::abs(p - c) - half + vec2(round);
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - round;
  };
}
Shape Stroke(vec2 a, vec2 b, float half) {
  return [=](vec2 p) {
    vec2 ab = b - a;
    // The nearest point on the segment; clamping t to its ends gives round caps. The 1e-6 floor
    // avoids 0/0 when a equals b, and the stroke is then a circle.
    float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - a - ab * t) - half;
  };
}
// A convex polygon, its corners in either turning order.
Shape Polygon(std::vector<vec2> corners) {
  float area = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
    area += a.x * b.y - b.x * a.y;
  }
  // The sum is twice the signed area, and its sign tells the turning order. It must be worked out
  // before the corners are moved into the lambda.
  const float turn = area > 0 ? 1.0f : -1.0f;
  return [corners = std::move(corners), turn](vec2 p) {
    float d = -1e9f;
    for (size_t i = 0; i < corners.size(); ++i) {
      vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
      vec2 e = glm::normalize(b - a);
      vec2 outward = turn * vec2(e.y, -e.x);
      // The largest edge distance is negative only when the point is inside every edge, which is
      // why the corners must be convex. Neighbouring corners must also differ, or normalizing the
      // edge divides by zero.
      d = std::max(d, glm::dot(p - a, outward));
    }
    return d;
  };
}

std::vector<Shape> Parts(Icon icon) {
  switch (icon) {
    case Icon::Play:  // a disc in flight, its wake behind it
      return {Ellipse({0.6f, 0.52f}, {0.34f, 0.13f}), Ellipse({0.6f, 0.45f}, {0.2f, 0.1f}),
              Stroke({0.06f, 0.36f}, {0.2f, 0.36f}, 0.035f), Stroke({0.02f, 0.52f}, {0.18f, 0.52f}, 0.035f),
              Stroke({0.06f, 0.68f}, {0.2f, 0.68f}, 0.035f)};
    case Icon::Tee:  // the tee pad seen from behind, its sign beyond
      return {Polygon({{0.1f, 0.86f}, {0.9f, 0.86f}, {0.74f, 0.6f}, {0.26f, 0.6f}}),
              Stroke({0.5f, 0.6f}, {0.5f, 0.3f}, 0.035f), Box({0.5f, 0.24f}, {0.2f, 0.11f})};
    case Icon::Basket:  // the chain basket: band, chains, tray, pole and foot
      return {Box({0.5f, 0.17f}, {0.3f, 0.05f}),
              Stroke({0.25f, 0.2f}, {0.4f, 0.52f}, 0.022f),
              Stroke({0.75f, 0.2f}, {0.6f, 0.52f}, 0.022f),
              Stroke({0.4f, 0.2f}, {0.46f, 0.52f}, 0.022f),
              Stroke({0.6f, 0.2f}, {0.54f, 0.52f}, 0.022f),
              Polygon({{0.17f, 0.52f}, {0.83f, 0.52f}, {0.7f, 0.7f}, {0.3f, 0.7f}}),
              Stroke({0.5f, 0.12f}, {0.5f, 0.9f}, 0.035f),
              Stroke({0.3f, 0.91f}, {0.7f, 0.91f}, 0.04f)};
    case Icon::Achievements:  // a trophy
      return {Polygon({{0.25f, 0.12f}, {0.75f, 0.12f}, {0.68f, 0.42f}, {0.32f, 0.42f}}), Circle({0.5f, 0.4f}, 0.18f),
              Ring({0.25f, 0.28f}, 0.1f, 0.03f), Ring({0.75f, 0.28f}, 0.1f, 0.03f),
              Box({0.5f, 0.66f}, {0.05f, 0.1f}, 0.01f), Box({0.5f, 0.85f}, {0.23f, 0.065f})};
    case Icon::Leaderboards:  // the podium, first place in the middle
      return {Box({0.5f, 0.56f}, {0.13f, 0.32f}), Box({0.2f, 0.7f}, {0.13f, 0.18f}), Box({0.8f, 0.77f}, {0.13f, 0.11f})};
    case Icon::SavedGames:  // a cloud
      return {Circle({0.35f, 0.58f}, 0.17f), Circle({0.56f, 0.45f}, 0.22f), Circle({0.75f, 0.6f}, 0.15f),
              Box({0.55f, 0.67f}, {0.31f, 0.1f}, 0.08f)};
    case Icon::Count:
      break;
  }
  return {};
}

std::shared_ptr<const Texture> Draw(Icon icon) {
  const std::vector<Shape> parts = Parts(icon);
  auto texture = std::make_shared<Texture>(kSize, kSize, Color(0, 0, 0, 0));
  // Some shapes reach the border, such as the disc's wake on the left, and wrapping would let
  // filtering blend them into the opposite side.
  texture->Wrap = TextureWrap::Clamp;
  const float pixel = 1.0f / kSize;
  const Color rim(0.05f, 0.06f, 0.07f, 1);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const vec2 p((x + 0.5f) * pixel, (y + 0.5f) * pixel);
      float d = 1e9f;
      for (const Shape& s : parts) d = std::min(d, s(p));
      // Coverage falls from 1 to 0 over one pixel: half a pixel inside gives 1, on the outline
      // 0.5, half a pixel outside 0.
      const float fill = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
      const float outer = std::clamp(0.5f - (d - kRim) / pixel, 0.0f, 1.0f);
      // Colour is not premultiplied by alpha, so the white share is taken relative to the covered
      // part. Outside the rim `outer` is 0 and the division is skipped.
      const float white = outer > 0 ? fill / outer : 0;
      Color c(rim.r + (1 - rim.r) * white, rim.g + (1 - rim.g) * white, rim.b + (1 - rim.b) * white, outer);
      texture->SetPixel(x, kSize - 1 - y, c);  // rows count from the bottom
    }
  texture->Apply();
  return texture;
}

}  // namespace

std::shared_ptr<const Texture> IconTexture(Icon icon) {
  static std::array<std::shared_ptr<const Texture>, static_cast<size_t>(Icon::Count)> made;
  const size_t i = static_cast<size_t>(icon);
  // Count, or a value cast from outside the enum, gets a null texture; a negative one turns into a
  // huge index and is caught too.
  if (i >= made.size()) return nullptr;
  if (!made[i]) made[i] = Draw(icon);
  return made[i];
}

}  // namespace kestrin

#pragma once
// Colours as the game's materials and textures hold them: channels 0..1, alpha 1 unless said.
// Material and texture colours are in gamma (sRGB) space, as picked by eye; the renderer
// lights in linear space. Code that needs the linear value (the flight line tints its
// ribbon with a disc colour made linear) converts explicitly with Linear().
#include <cmath>

#include "platform/Math.h"

namespace kestrin {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // 0..255 channels, as colour pickers give them.
  static constexpr Color Bytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  // The exact sRGB curves; alpha is never converted.
  static float GammaToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
  static float LinearToGamma(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  }
  Color Linear() const { return {GammaToLinear(r), GammaToLinear(g), GammaToLinear(b), a}; }
  Color Gamma() const { return {LinearToGamma(r), LinearToGamma(g), LinearToGamma(b), a}; }

  // Rec. 601 luma, the grey value the hole images are read with.
  float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }

  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  vec3 Rgb() const { return {r, g, b}; }
  vec4 Rgba() const { return {r, g, b, a}; }

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline Color Lerp(Color x, Color y, float t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

}  // namespace kestrin

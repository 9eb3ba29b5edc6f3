#pragma once
// A texture the game reads and writes per pixel (the tree map, generated ground textures).
// Writes become visible to the GPU copy at Apply(), as in a game engine.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Color.h"

namespace kestrin {

enum class TextureWrap { Repeat, Clamp };

class Texture {
 public:
  // A width or height below 1 becomes 1.
  Texture(int width, int height, Color fill = Color::Black());

  std::string Name;
  TextureWrap Wrap = TextureWrap::Repeat;
  // Pixels hold data, not colours (masks, maps): the renderer must not linearise them.
  bool LinearData = false;

  int Width() const { return width; }
  int Height() const { return height; }

  // Pixel (x, y), x the column and y the row from the bottom. Reads outside the texture are
  // clamped to its edge; writes outside it are ignored.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  // Bilinear read at u, v in 0..1 (by the wrap mode outside that range).
  Color GetPixelBilinear(float u, float v) const;
  // Row by row from the bottom; must hold Width() x Height() colours.
  const std::vector<Color>& GetPixels() const { return pixels; }
  void SetPixels(std::vector<Color> colors);
  // The same pixels to write in place (no copy of a fresh buffer); they show at Apply().
  Color* PixelData() { return pixels.data(); }
  void Fill(Color color);
  // Changes the size; the content becomes `fill`.
  void Reinitialize(int width, int height, Color fill = Color::Black());

  // Commits the pixel writes; every Apply bumps Version so the renderer uploads again.
  void Apply() { ++version; }
  uint64_t Version() const { return version; }

  // 8-bit RGBA, top row first (the PNG and GPU upload order).
  std::vector<uint8_t> ToRgba8(bool topRowFirst = true) const;
  // Writes the texture as PNG; false with a logged error when the file cannot be written.
  bool WritePng(const std::string& path) const;

 private:
  int width = 1, height = 1;
  std::vector<Color> pixels;
  uint64_t version = 1;
};

// Writes 8-bit RGBA pixels (top row first) as PNG through OutputFile (a guarded file, a device
// or a full disk is refused and leaves the old file as it was); false with `error` set.
bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& error);
bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace kestrin

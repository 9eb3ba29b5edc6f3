/*
 * Stores an image as float colours in rows, row 0 at the bottom, and turns it into bytes or a PNG
 * on demand. Reinitialize sets the size and the pixel count together, and the other methods index
 * by that size. Writing a PNG goes through ToRgba8, then an in-memory encoding, then the output
 * file.
 */
#include "platform/render/Texture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/OutputFile.h"

namespace kestrin {

namespace {
uint8_t ToByte(float c) {
  if (!(c > 0)) return 0;  // also NaN
  if (c >= 1) return 255;
  // Rounds to the nearest step: 0.5 gives 127.5 and so 128, where a plain cast would give 127.
  return static_cast<uint8_t>(std::lround(c * 255.0f));
}
int WrapIndex(int i, int n, TextureWrap wrap) {
  if (wrap == TextureWrap::Clamp) return std::clamp(i, 0, n - 1);
  // The remainder keeps the sign of i in C++: -1 % 4 is -1, which the next line moves to 3.
  int m = i % n;
  return m < 0 ? m + n : m;
}
}  // namespace

Texture::Texture(int w, int h, Color fill) { Reinitialize(w, h, fill); }

void Texture::Reinitialize(int w, int h, Color fill) {
  // At least one pixel each way, so the clamps below have a valid range and wrapping never divides
  // by zero.
  width = std::max(1, w);
  height = std::max(1, h);
  pixels.assign(static_cast<size_t>(width) * height, fill);
  ++version;
}

Color Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  return pixels[static_cast<size_t>(y) * width + x];
}

void Texture::SetPixel(int x, int y, Color color) {
  // Writes outside the image are dropped, while GetPixel reads the nearest edge pixel instead.
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[static_cast<size_t>(y) * width + x] = color;
}

Color Texture::GetPixelBilinear(float u, float v) const {
  // Pixel centres lie at half steps, hence the 0.5. With a width of 4, u = 0.125 hits pixel 0
  // exactly; u = 0 gives -0.5, an even mix of pixels -1 and 0, where -1 becomes 3 when repeating
  // or 0 when clamped.
  float fx = u * width - 0.5f, fy = v * height - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  auto at = [&](int x, int y) {
    return pixels[static_cast<size_t>(WrapIndex(y, height, Wrap)) * width + WrapIndex(x, width, Wrap)];
  };
  return Lerp(Lerp(at(x0, y0), at(x0 + 1, y0), tx), Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

void Texture::SetPixels(std::vector<Color> colors) {
  // Checked before anything changes, so a wrong count throws and leaves the old pixels in place.
  if (colors.size() != pixels.size())
    throw Error("Texture '" + Name + "': SetPixels needs " + std::to_string(pixels.size()) + " colours, got " +
                std::to_string(colors.size()) + ".");
  pixels = std::move(colors);
}

void Texture::Fill(Color color) { std::fill(pixels.begin(), pixels.end(), color); }

std::vector<uint8_t> Texture::ToRgba8(bool topRowFirst) const {
  std::vector<uint8_t> out(pixels.size() * 4);
  for (int y = 0; y < height; ++y) {
    // Image files start at the top: with a height of 3, stored row 0 goes to output row 2.
    int row = topRowFirst ? height - 1 - y : y;
    for (int x = 0; x < width; ++x) {
      const Color& c = pixels[static_cast<size_t>(y) * width + x];
      uint8_t* o = &out[(static_cast<size_t>(row) * width + x) * 4];
      o[0] = ToByte(c.r);
      o[1] = ToByte(c.g);
      o[2] = ToByte(c.b);
      o[3] = ToByte(c.a);
    }
  }
  return out;
}

bool Texture::WritePng(const std::string& path) const { return WritePngRgba(path, width, height, ToRgba8(true)); }

bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& error) {
  // The sizes are tested first, since a negative one would turn into a huge number in the cast. A
  // buffer longer than needed is accepted and its tail ignored.
  if (width < 1 || height < 1 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    error = "no pixels to write to " + path;
    Log::Error("PNG: " + error + ".");
    return false;
  }
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  // Encoding into memory first means a failure here leaves the output file untouched. The stride
  // of width * 4 says the rows are packed without padding.
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) || png.empty()) {
    error = "cannot encode the picture for " + path;
    Log::Error("PNG: " + error + ".");
    return false;
  }
  if (!OutputFile::Write(path, png, error)) {
    Log::Error("PNG: " + error + ".");
    return false;
  }
  return true;
}

bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  std::string ignored;
  return WritePngRgba(path, width, height, rgba, ignored);
}

}  // namespace kestrin

// Draws the fixed hole "Kestrin Ridge": a dogleg right that runs up a valley from the tees in
// the south-west to the baskets in the north-east, oaks on the low left bank, pines on the
// ridge to the right, rough along the fairway's edges.
//
// Writes height.png, fairway.png, tree1.png, tree2.png, detail.png (512 x 512) and course.json
// (the spots) into the folder given. Pictures are written top row first, so picture row Y is
// terrain z = 512 - Y, the same rule the spots follow.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "holegen/RealCourse.h"
#include "platform/Noise.h"

namespace {

constexpr int N = 512;

struct P {
  float x, z;
};

// The centre line of the fairway, a quadratic curve from the blue tee to the blue basket.
constexpr P kStart{150, 160}, kBend{205, 305}, kEnd{345, 342};

P Curve(float t) {
  float a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, c = t * t;
  return {a * kStart.x + b * kBend.x + c * kEnd.x, a * kStart.z + b * kBend.z + c * kEnd.z};
}

struct Near {
  float distance;  // to the centre line
  float t;         // where along it
  float side;      // signed distance: > 0 right of the line (looking from the tee), < 0 left
};

std::vector<P> CurvePoints() {
  std::vector<P> pts;
  for (int i = 0; i <= 400; ++i) pts.push_back(Curve(static_cast<float>(i) / 400.0f));
  return pts;
}

Near Nearest(const std::vector<P>& pts, float x, float z) {
  Near best{1e9f, 0, 0};
  size_t bi = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    float dx = x - pts[i].x, dz = z - pts[i].z;
    float d = std::sqrt(dx * dx + dz * dz);
    if (d < best.distance) best.distance = d, bi = i;
  }
  best.t = static_cast<float>(bi) / static_cast<float>(pts.size() - 1);
  size_t j = std::min(bi + 1, pts.size() - 1), i0 = j == bi ? bi - 1 : bi;
  float tx = pts[j].x - pts[i0].x, tz = pts[j].z - pts[i0].z;
  // Left-handed frame, x right and z forward: right of the heading is (tz, -tx).
  float len = std::max(std::sqrt(tx * tx + tz * tz), 1e-6f);
  best.side = ((x - pts[bi].x) * tz - (z - pts[bi].z) * tx) / len;
  return best;
}

float Smooth(float e0, float e1, float v) {
  float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Fairway half-width along the line: a narrow throat at the bend, a wide landing at the end.
float HalfWidth(float t) {
  return 11.0f + 5.0f * std::sin(t * 6.2831853f * 1.5f) * (1 - t) + 8.0f * Smooth(0.8f, 1.0f, t);
}

struct Image {
  std::vector<unsigned char> px = std::vector<unsigned char>(static_cast<size_t>(N) * N, 0);
  void Set(int x, int z, float grey) {
    px[static_cast<size_t>(N - 1 - z) * N + x] =
        static_cast<unsigned char>(std::clamp(grey, 0.0f, 1.0f) * 255.0f + 0.5f);
  }
  bool Write(const std::filesystem::path& p) const { return kestrin::WritePicture(p.string(), N, N, 1, px.data()); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: realcourse-gen OUTPUT_FOLDER\n");
    return 2;
  }
  std::filesystem::path out(argv[1]);
  std::filesystem::create_directories(out);
  const std::vector<P> pts = CurvePoints();
  const P whiteTee = Curve(0.12f), whiteBasket = Curve(0.9f);
  const P blueTee = kStart, blueBasket = kEnd;

  Image height, fairway, tree1, tree2, detail;
  for (int z = 0; z < N; ++z)
    for (int x = 0; x < N; ++x) {
      const float fx = static_cast<float>(x), fz = static_cast<float>(z);
      Near n = Nearest(pts, fx, fz);
      float w = HalfWidth(n.t);
      // Heights (0..0.5 of the terrain height; the picture holds twice that): a valley floor
      // rising gently towards the baskets, a low bank to the left, a ridge to the right.
      float rolling = kestrin::PerlinNoise(fx * 0.008f + 17.3f, fz * 0.008f + 4.1f);
      float h = 0.10f + 0.03f * n.t + 0.04f * rolling;
      float away = Smooth(w, w + 90.0f, n.distance);
      // Blended across the line (not switched), so the far ends of the line leave no seam.
      h += away * (0.07f + 0.13f * Smooth(-40.0f, 40.0f, n.side));
      h += 0.003f * kestrin::PerlinNoise(fx * 0.2f, fz * 0.2f);
      height.Set(x, z, h * 2.0f);

      // The fairway, the tee boxes and a round green at each basket.
      auto near = [&](P p, float r) { return (fx - p.x) * (fx - p.x) + (fz - p.z) * (fz - p.z) <= r * r; };
      bool open =
          n.distance <= w || near(blueTee, 9) || near(whiteTee, 9) || near(blueBasket, 16) || near(whiteBasket, 16);
      fairway.Set(x, z, open ? 1.0f : 0.0f);

      // Woods: oaks on the left bank, pines on the ridge, in noise-shaped stands.
      float stand = kestrin::PerlinNoise(fx * 0.03f + 5.0f, fz * 0.03f + 9.0f);
      bool clear = n.distance <= w + 7 || near(blueTee, 16) || near(whiteTee, 16) || near(blueBasket, 22) ||
                   near(whiteBasket, 22);
      bool woods = !clear && stand > 0.4f;
      tree1.Set(x, z, woods && n.side <= 0 ? 1.0f : 0.0f);
      tree2.Set(x, z, woods && n.side > 0 ? 1.0f : 0.0f);

      // Rough: long grass in a band along the edges, lighter where the noise is high.
      float rough = Smooth(w + 30.0f, w + 2.0f, n.distance) * (n.distance > w ? 1.0f : 0.0f);
      float tuft = kestrin::PerlinNoise(fx * 0.12f + 3.0f, fz * 0.12f + 1.0f);
      detail.Set(x, z, std::clamp(rough * (0.4f + tuft), 0.0f, 1.0f));
    }

  bool ok = height.Write(out / "height.png") && fairway.Write(out / "fairway.png") && tree1.Write(out / "tree1.png") &&
            tree2.Write(out / "tree2.png") && detail.Write(out / "detail.png");
  auto coordX = [](P p) { return static_cast<int>(std::lround(p.x)); };
  auto coordY = [](P p) { return N - static_cast<int>(std::lround(p.z)); };
  nlohmann::ordered_json j;
  j["Name"] = "Kestrin Ridge";
  j["EnabledWater"] = false;
  j["TreeSpacing"] = 8;
  j["TreeFrequency"] = 44;
  j["WhiteTeeCoordX"] = coordX(whiteTee);
  j["WhiteTeeCoordY"] = coordY(whiteTee);
  j["BlueTeeCoordX"] = coordX(blueTee);
  j["BlueTeeCoordY"] = coordY(blueTee);
  j["WhiteBasketCoordX"] = coordX(whiteBasket);
  j["WhiteBasketCoordY"] = coordY(whiteBasket);
  j["BlueBasketCoordX"] = coordX(blueBasket);
  j["BlueBasketCoordY"] = coordY(blueBasket);
  std::ofstream f(out / "course.json");
  f << j.dump(2) << "\n";
  ok = ok && static_cast<bool>(f);
  if (!ok) {
    std::fprintf(stderr, "realcourse-gen: could not write every file into %s\n", out.string().c_str());
    return 1;
  }
  return 0;
}

#include "holegen/TreeMapper.h"

#include <cstdlib>

#include "platform/Log.h"
#include "platform/Time.h"

namespace kestrin {

void TreeMapper::AddLine(Coord from, Coord to) {
  for (auto& [f, t] : TeeBasketCoords)
    if (f == from) {
      t = to;
      return;
    }
  TeeBasketCoords.emplace_back(from, to);
}

void TreeMapper::GenerateHole(int fairwayWidthMin, int fairwayWidthMax) {
  if (Width < 1 || Height < 1) throw Error("The tree map needs a positive size.");
  map.assign(static_cast<size_t>(Width) * Height, 0);
  if (UseRandomSeed) Seed = std::to_string(Time::Now());
  rand.Reseed(TextHash(Seed));
  RandomFillMap(fairwayWidthMin, fairwayWidthMax);
  for (int i = 0; i < 4; ++i) SmoothMap();
  FillImage();
}

void TreeMapper::RandomFillMap(int min, int max) {
  for (int x = 0; x < Width; ++x)
    for (int z = 0; z < Height; ++z) {
      int& cell = map[static_cast<size_t>(x) * Height + z];
      if (x == 0 || x == Width - 1 || z == 0 || z == Height - 1)
        cell = 1;
      else
        cell = rand.Next(0, 100) < RandomFillPercent ? 1 : 0;
    }
  if (!DrawActualFairways) {
    TeeBasketCoords.clear();
    TeeBasketCoords.push_back({{100, 100}, {300, 300}});
  }
  // The jitter comes from the engine's shared generator, which the surface fill reseeded with
  // 0 earlier in the build; whoever draws from the shared generator later (the shop's
  // plastics) follows on from these draws.
  Random& jitter = Random::Shared();
  for (auto& [from, to] : TeeBasketCoords) {
    std::vector<Coord> points = GetLine(from, to);
    int w = rand.Next(min, max);
    for (const Coord& p : points) {
      if (VaryFairwayWidth) {
        double v = jitter.NextDouble();
        if (v > 0.5 && w < max)
          ++w;
        else if (v <= 0.5 && w > min)
          --w;
      }
      DrawCircle(p, w);
    }
  }
}

int TreeMapper::GetSurroundingWallCount(int gridX, int gridY) const {
  int count = 0;
  for (int x = gridX - 1; x <= gridX + 1; ++x)
    for (int z = gridY - 1; z <= gridY + 1; ++z) {
      if (x == gridX && z == gridY) continue;
      if (x < 0 || z < 0 || x >= Width || z >= Height)
        ++count;
      else
        count += map[static_cast<size_t>(x) * Height + z];
    }
  return count;
}

void TreeMapper::SmoothMap() {
  for (int x = 0; x < Width; ++x) {
    bool edgeX = x == 0 || x == Width - 1;
    int* col = &map[static_cast<size_t>(x) * Height];
    for (int z = 0; z < Height; ++z) {
      int n;
      if (edgeX || z == 0 || z == Height - 1) {
        n = GetSurroundingWallCount(x, z);
      } else {
        const int* left = col - Height;
        const int* right = col + Height;
        n = left[z - 1] + left[z] + left[z + 1] + col[z - 1] + col[z + 1] + right[z - 1] + right[z] + right[z + 1];
      }
      if (n > 4)
        col[z] = 1;
      else if (n < 4)
        col[z] = 0;
    }
  }
}

std::vector<TreeMapper::Coord> TreeMapper::GetLine(Coord from, Coord to) {
  std::vector<Coord> line;
  int dx = to.TileX - from.TileX, dz = to.TileY - from.TileY;
  bool xLong = std::abs(dx) >= std::abs(dz);
  int longLen = xLong ? std::abs(dx) : std::abs(dz);
  int shortLen = xLong ? std::abs(dz) : std::abs(dx);
  auto sign = [](int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
  int step = sign(xLong ? dx : dz);
  int side = sign(xLong ? dz : dx);
  int acc = longLen / 2;
  int x = from.TileX, z = from.TileY;
  line.reserve(longLen);
  for (int i = 0; i < longLen; ++i) {
    line.push_back({x, z});
    if (xLong)
      x += step;
    else
      z += step;
    acc += shortLen;
    if (acc >= longLen) {
      if (xLong)
        z += side;
      else
        x += side;
      acc -= longLen;
    }
  }
  return line;
}

void TreeMapper::DrawCircle(Coord c, int r) {
  for (int i = -r; i <= r; ++i)
    for (int j = -r; j <= r; ++j) {
      if (i * i + j * j > r * r) continue;
      int x = c.TileX + i, z = c.TileY + j;
      if (x < 0 || z < 0 || x >= Width || z >= Height) continue;  // a disc near the edge is clipped
      map[static_cast<size_t>(x) * Height + z] = 0;
    }
}

void TreeMapper::FillImage() {
  if (!HoleImage) {
    HoleImage = std::make_shared<Texture>(Width, Height);
    HoleImage->Name = "TreeMap";
    HoleImage->LinearData = true;
  } else if (HoleImage->Width() != Width || HoleImage->Height() != Height) {
    HoleImage->Reinitialize(Width, Height);
  }
  std::vector<Color> pixels(static_cast<size_t>(Width) * Height);
  // Row by row, the order the pixels lie in.
  for (int z = 0; z < Height; ++z)
    for (int x = 0; x < Width; ++x)
      pixels[static_cast<size_t>(z) * Width + x] = Cell(x, z) ? Color::White() : Color::Black();
  HoleImage->SetPixels(std::move(pixels));
  HoleImage->Apply();
}

}  // namespace kestrin

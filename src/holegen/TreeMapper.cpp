#include "holegen/TreeMapper.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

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
  SmoothMapPasses(4);
  FillImage();
}

void TreeMapper::InRows(int rows, const std::function<void(int, int)>& band) {
  if (Workers)
    Workers->RunRows(rows, band);
  else
    band(0, rows);
}

void TreeMapper::RandomFillMap(int min, int max) {
  // Each inner cell takes one draw, column by column: a band of columns starts its own copy of
  // the generator where the walk would have reached it, so the draws stay in their order.
  const int inner = std::max(Height - 2, 0);
  auto drawsBefore = [&](int x) { return static_cast<uint64_t>(std::clamp(x - 1, 0, std::max(Width - 2, 0))) * inner; };
  const Random start = rand;
  const int h = Height, fill = RandomFillPercent;
  auto edge = [&](int x) { return x == 0 || x == Width - 1 || h < 3; };
  InRows(Width, [&](int first, int last) {
    // Four inner columns at a time, each from its own copy of the generator: four chains of
    // draws side by side instead of one long one. The edges and a band's last few go alone.
    for (int x = first; x < last;) {
      if (!(x + 4 <= last && !edge(x) && !edge(x + 3))) {
        Random r = start;
        r.Advance(2 * drawsBefore(x));
        int* col = &map[static_cast<size_t>(x) * h];
        for (int z = 0; z < h; ++z)
          col[z] = edge(x) || z == 0 || z == h - 1 ? 1 : (r.Next(0, 100) < fill ? 1 : 0);
        ++x;
        continue;
      }
      Random r[4] = {start, start, start, start};
      int* col[4];
      for (int i = 0; i < 4; ++i) {
        r[i].Advance(2 * drawsBefore(x + i));  // a Next is two raw draws
        col[i] = &map[static_cast<size_t>(x + i) * h];
        col[i][0] = col[i][h - 1] = 1;
      }
      for (int z = 1; z < h - 1; ++z)
        for (int i = 0; i < 4; ++i) col[i][z] = r[i].Next(0, 100) < fill ? 1 : 0;
      x += 4;
    }
  });
  rand.Advance(2 * drawsBefore(Width));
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

void TreeMapper::SmoothColumn(int x) {
  int* col = &map[static_cast<size_t>(x) * Height];
  auto settle = [](int n, int old) { return n > 4 ? 1 : (n < 4 ? 0 : old); };
  if (x == 0 || x == Width - 1 || Height < 3) {
    for (int z = 0; z < Height; ++z) col[z] = settle(GetSurroundingWallCount(x, z), col[z]);
    return;
  }
  const int* left = col - Height;   // done in this pass
  const int* right = col + Height;  // not yet
  col[0] = settle(GetSurroundingWallCount(x, 0), col[0]);
  // Everything but the cell just above is known before the walk down the column starts: the
  // left column is done, the right one and the cells below are as they were. So each cell's
  // outcome is known for either cell above, and settle grows with the count: the walk itself
  // is then one select a cell, the outcome with a wood above or, without, the other.
  const int h = Height;
  thread_local std::vector<int> outcomes;  // with the cell above clear, then wooded
  outcomes.resize(2 * static_cast<size_t>(h));
  int* __restrict clear = outcomes.data();
  int* __restrict wooded = clear + h;
  const int* __restrict l = left;
  const int* __restrict r = right;
  const int* __restrict c = col;
  // settle without a branch (the woods come and go too often to guess), so it runs on lanes.
  for (int z = 1; z < h - 1; ++z) {
    const int known = l[z - 1] + l[z] + l[z + 1] + r[z - 1] + r[z] + r[z + 1] + c[z + 1];
    clear[z] = static_cast<int>(known > 4) | (static_cast<int>(known == 4) & c[z]);
    wooded[z] = static_cast<int>(known > 3) | (static_cast<int>(known == 3) & c[z]);
  }
  int above = col[0];
  for (int z = 1; z < h - 1; ++z) above = col[z] = clear[z] | (above & wooded[z]);
  col[Height - 1] = settle(GetSurroundingWallCount(x, Height - 1), col[Height - 1]);
}

void TreeMapper::SmoothMap() {
  for (int x = 0; x < Width; ++x) SmoothColumn(x);
}

void TreeMapper::SmoothMapPasses(int passes) {
  const int threads = Workers ? Workers->Threads() : 1;
  if (threads < 2 || passes < 2 || Width < 3) {
    for (int p = 0; p < passes; ++p) SmoothMap();
    return;
  }
  // Pass p may take column x once pass p - 1 has finished column x + 1: by then that pass has
  // read column x for the last time and written what pass p reads on its right. The passes are
  // handed out in order, so the one waited for is always in a running thread's hands: a pool
  // short of threads (or a busy machine) only runs fewer of them side by side.
  std::vector<std::atomic<int>> done(static_cast<size_t>(passes));
  for (auto& d : done) d.store(0);
  Workers->Run(passes, [&](int p) {
    for (int x = 0; x < Width; ++x) {
      if (p > 0) {
        const int need = std::min(x + 2, Width);
        for (int spins = 0; done[p - 1].load(std::memory_order_acquire) < need; ++spins)
          if (spins > 64) std::this_thread::yield();
      }
      SmoothColumn(x);
      done[p].store(x + 1, std::memory_order_release);
    }
  });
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
  InRows(Height, [&](int first, int last) {
    for (int z = first; z < last; ++z)
      for (int x = 0; x < Width; ++x)
        pixels[static_cast<size_t>(z) * Width + x] = Cell(x, z) ? Color::White() : Color::Black();
  });
  HoleImage->SetPixels(std::move(pixels));
  HoleImage->Apply();
}

}  // namespace kestrin

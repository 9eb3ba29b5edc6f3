#include "holegen/TreeMapper.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Log.h"
#include "platform/Time.h"

namespace kestrin {

namespace {

// The cut below which the two draws of Next(0, 100) make it fall under `percent`: the 53 bits
// they join into, as Random reads them, grow with the outcome, so one value splits them.
uint64_t FillCut(int percent) {
  auto below = [percent](uint64_t joined) {
    const double unit = static_cast<double>(joined) * (1.0 / 9007199254740992.0);
    int64_t n = static_cast<int64_t>(unit * 100.0);
    if (n >= 100) n = 99;
    return n < percent;
  };
  uint64_t lo = 0, hi = 1ull << 53;
  while (lo < hi) {
    const uint64_t mid = lo + (hi - lo) / 2;
    if (below(mid))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

}  // namespace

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
  if (UseRandomSeed) Seed = std::to_string(Time::Now());
  rand.Reseed(TextHash(Seed));
  // Kept from the last build: every cell and pixel is written again below.
  words = (Height + 63) / 64;
  stride = static_cast<size_t>(words) + 2;
  bits.resize(static_cast<size_t>(Width + 2) * stride);
  map.resize(static_cast<size_t>(Width) * Height);
  rowWords = (Width + 63) / 64;
  rowBits.resize(static_cast<size_t>(words) * 64 * rowWords);
  std::fill_n(Column(-1) - 1, stride, ~0ull);
  std::fill_n(Column(Width) - 1, stride, ~0ull);
  cut = FillCut(RandomFillPercent);
  // Each inner cell takes one Next (two raw draws), column by column: a band of columns starts
  // its own copy of the generator where the walk in order would have reached it.
  const Random start = rand;
  rand.Advance(2 * static_cast<uint64_t>(std::max(Width - 2, 0)) * std::max(Height - 2, 0));
  discs = PlanFairways(fairwayWidthMin, fairwayWidthMax);
  if (!HoleImage) {
    HoleImage = std::make_shared<Texture>(Width, Height);
    HoleImage->Name = "TreeMap";
    HoleImage->LinearData = true;
  } else if (HoleImage->Width() != Width || HoleImage->Height() != Height) {
    HoleImage->Reinitialize(Width, Height);
  }

  // One job: the smoothing walk (first, so that the others may wait on it), the bands of the
  // fill, the blocks of 64 columns that write the cells and turn the bits into rows once the
  // walk is past them, then the bands of image rows. The walk takes a fill band itself when no
  // thread has yet, so it never waits on a band no one holds.
  const int fillBands = std::clamp((Width + 15) / 16, 1, 32);
  const int blocks = rowWords;
  const int rowBands = std::clamp((Height + 15) / 16, 1, 32);
  std::unique_ptr<std::atomic<int>[]> filled(new std::atomic<int>[static_cast<size_t>(fillBands)]);
  for (int b = 0; b < fillBands; ++b) filled[b].store(0);  // 0 free, 1 taken, 2 done
  std::atomic<int> smoothed{0};                              // columns past the last pass
  std::atomic<int> turned{0};                                // blocks in rows
  auto fillBand = [&](int b) {
    int expected = 0;
    if (!filled[b].compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) return;
    int first = 0, last = 0;
    WorkerPool::BandRows(Width, fillBands, b, first, last);
    FillColumns(first, last, start);
    CarveColumns(first, last);
    filled[b].store(2, std::memory_order_release);
  };
  auto wait = [](const std::atomic<int>& a, int need) {
    for (int spins = 0; a.load(std::memory_order_acquire) < need; ++spins)
      if (spins > 64) std::this_thread::yield();
  };
  auto smooth = [&] {
    // Pass p takes column x once pass p - 1 has finished column x + 1: by then that pass has
    // read column x for the last time and written what pass p reads on its right. So the
    // passes walk together, each two columns behind the one before.
    constexpr int kPasses = 4;
    int ready = 0, band = 0;  // columns below `ready` are filled and carved
    for (int t = 0; t < Width + 2 * (kPasses - 1); ++t) {
      const int need = std::min(t + 2, Width);
      while (ready < need) {
        fillBand(band);
        wait(filled[band], 2);
        int first = 0;
        WorkerPool::BandRows(Width, fillBands, band++, first, ready);
      }
      for (int p = 0; p < kPasses; ++p)
        if (const int x = t - 2 * p; x >= 0 && x < Width) SmoothColumn(x);
      if (const int x = t - 2 * (kPasses - 1); x >= 0) smoothed.store(x + 1, std::memory_order_release);
    }
  };
  auto job = [&](int b) {
    if (b == 0) return smooth();
    if (b <= fillBands) return fillBand(b - 1);
    if (b <= fillBands + blocks) {
      const int block = b - 1 - fillBands;
      wait(smoothed, std::min(64 * (block + 1), Width));
      WriteColumns(block);
      turned.fetch_add(1, std::memory_order_acq_rel);
      return;
    }
    int first = 0, last = 0;
    WorkerPool::BandRows(Height, rowBands, b - 1 - fillBands - blocks, first, last);
    wait(turned, blocks);
    WriteRows(first, last);
  };
  const int jobs = 1 + fillBands + blocks + rowBands;
  if (Workers)
    Workers->Run(jobs, job);
  else
    for (int b = 0; b < jobs; ++b) job(b);
  HoleImage->Apply();
}

std::vector<TreeMapper::Disc> TreeMapper::PlanFairways(int min, int max) {
  if (!DrawActualFairways) {
    TeeBasketCoords.clear();
    TeeBasketCoords.push_back({{100, 100}, {300, 300}});
  }
  // The jitter comes from the engine's shared generator, which the surface fill reseeded with
  // 0 earlier in the build; whoever draws from the shared generator later (the shop's
  // plastics) follows on from these draws. The discs are only planned here, in the order of
  // the draws; carving them is the same in any order.
  Random& jitter = Random::Shared();
  std::vector<Disc> planned = std::move(discs);
  planned.clear();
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
      planned.push_back({p, w});
    }
  }
  return planned;
}

void TreeMapper::FillColumns(int first, int last, const Random& start) {
  const int h = Height;
  const uint64_t inner = static_cast<uint64_t>(std::max(h - 2, 0));
  const uint32_t cutHi = static_cast<uint32_t>(cut >> 26), cutLo = static_cast<uint32_t>(cut & ((1ull << 26) - 1));
  const uint64_t cutFirst = static_cast<uint64_t>(cutHi) << 5;  // a first draw below it: woods
  auto edge = [&](int x) { return x == 0 || x == Width - 1 || h < 3; };
  // The woods an inner column starts with in word k: its first and last cell and the bits
  // past the last.
  auto border = [&](int k) {
    uint64_t m = k == 0 ? 1ull : 0ull;
    if ((h - 1) / 64 == k) m |= 1ull << ((h - 1) % 64);
    if (k == words - 1 && h % 64) m |= ~0ull << (h % 64);
    return m;
  };
  // Next(0, 100) < fill from the two draws of state s, stepping s past both: the first one's
  // top 27 bits decide but when they equal the cut's.
  auto woods = [&](uint64_t& s) -> uint64_t {
    const uint32_t a = Random::Output(s);
    uint64_t w = a < cutFirst;
    if (a >> 5 == cutHi) [[unlikely]]
      w = Random::Output(Random::Step(s)) >> 6 < cutLo;
    s = Random::StepTwice(s);
    return w;
  };
  auto startOf = [&](int x) {
    Random r = start;
    r.Advance(2 * static_cast<uint64_t>(x - 1) * inner);
    return r.State();
  };
  for (int x = first; x < last; ++x) {
    uint64_t* c = Column(x);
    c[-1] = c[words] = ~0ull;
    if (edge(x)) std::fill_n(c, words, ~0ull);
  }
  // Eight inner columns at a time, each from its own copy of the generator: eight chains of
  // draws side by side instead of one long one. The rest go alone.
  constexpr int kChains = 8;
  for (int x = first; x < last;) {
    if (edge(x)) {
      ++x;
      continue;
    }
    int n = 0;
    while (n < kChains && x + n < last && !edge(x + n)) ++n;
    if (n == kChains) {
      uint64_t s[kChains];
      uint64_t* c[kChains];
      for (int i = 0; i < kChains; ++i) {
        s[i] = startOf(x + i);
        c[i] = Column(x + i);
      }
      for (int k = 0; k < words; ++k) {
        const int z0 = std::max(1, 64 * k), z1 = std::min(h - 2, 64 * k + 63);
        uint64_t w[kChains];
        for (int i = 0; i < kChains; ++i) w[i] = border(k);
        for (int z = z0; z <= z1; ++z)
          for (int i = 0; i < kChains; ++i) w[i] |= woods(s[i]) << (z - 64 * k);
        for (int i = 0; i < kChains; ++i) c[i][k] = w[i];
      }
    } else {
      for (int i = 0; i < n; ++i) {
        uint64_t s = startOf(x + i);
        uint64_t* c = Column(x + i);
        for (int k = 0; k < words; ++k) {
          const int z0 = std::max(1, 64 * k), z1 = std::min(h - 2, 64 * k + 63);
          uint64_t w = border(k);
          for (int z = z0; z <= z1; ++z) w |= woods(s) << (z - 64 * k);
          c[k] = w;
        }
      }
    }
    x += n;
  }
}

void TreeMapper::CarveColumns(int first, int last) {
  for (const Disc& d : discs) {
    const int r = d.Radius;
    if (r < 0) continue;
    const int x0 = std::max(first, d.Centre.TileX - r), x1 = std::min(last - 1, d.Centre.TileX + r);
    for (int x = x0; x <= x1; ++x) {
      // The cells j of column x with i * i + j * j <= r * r, i the column's offset.
      const int i = x - d.Centre.TileX, q = r * r - i * i;
      int reach = static_cast<int>(std::sqrt(static_cast<double>(q)));
      while (reach * reach > q) --reach;
      while ((reach + 1) * (reach + 1) <= q) ++reach;
      const int z0 = std::max(d.Centre.TileY - reach, 0), z1 = std::min(d.Centre.TileY + reach, Height - 1);
      uint64_t* c = Column(x);
      for (int k = z0 >> 6; z0 <= z1 && k <= z1 >> 6; ++k) {
        uint64_t m = ~0ull;
        if (k == z0 >> 6) m &= ~0ull << (z0 & 63);
        if (k == z1 >> 6) m &= ~0ull >> (63 - (z1 & 63));
        c[k] &= ~m;
      }
    }
  }
}

void TreeMapper::SmoothColumn(int x) {
  // A cell's eight neighbours: the left column is done in this pass, the right one and the
  // cells below are as they were, the cell above is the one just settled. Counted in bits,
  // 64 cells at a time, all but the cell above (a sum of seven). That leaves each cell's
  // outcome with the cell above clear (settle) or wooded (stay): woods with more than 4,
  // open ground with fewer, the cell as it was with 4. Then the walk down the column is
  // new = settle | (stay & above): the carry of settle + stay, so an addition does it.
  const uint64_t* __restrict l = Column(x - 1);
  const uint64_t* __restrict r = Column(x + 1);
  uint64_t* __restrict c = Column(x);
  auto add3 = [](uint64_t a, uint64_t b, uint64_t d, uint64_t& sum, uint64_t& carry) {
    const uint64_t ab = a ^ b;
    sum = ab ^ d;
    carry = (a & b) | (ab & d);
  };
  uint64_t carryIn = 1;  // the wall above the first cell
  for (int k = 0; k < words; ++k) {
    const uint64_t lw = l[k], rw = r[k], cw = c[k];
    uint64_t s1, c1, s2, c2, k0, c3, k1, k2;
    add3((lw << 1) | (l[k - 1] >> 63), lw, (lw >> 1) | (l[k + 1] << 63), s1, c1);
    add3((rw << 1) | (r[k - 1] >> 63), rw, (rw >> 1) | (r[k + 1] << 63), s2, c2);
    add3(s1, s2, (cw >> 1) | (c[k + 1] << 63), k0, c3);
    add3(c1, c2, c3, k1, k2);  // the seven count k2 k1 k0
    const uint64_t settle = k2 & (k1 | k0 | cw);  // above 4, or 4 and wooded
    const uint64_t stay = k2 | (k1 & k0 & cw);    // above 3, or 3 and wooded
    uint64_t sum = 0;
    const bool over = __builtin_add_overflow(settle, stay, &sum);
    const uint64_t carryOut = static_cast<uint64_t>(over | __builtin_add_overflow(sum, carryIn, &sum));
    c[k] = ((settle ^ stay ^ sum) >> 1) | (carryOut << 63);
    carryIn = carryOut;
  }
  if (Height % 64) c[words - 1] |= ~0ull << (Height % 64);  // past the last cell stays a wall
}

void TreeMapper::WriteColumns(int block) {
  const int first = 64 * block, n = std::min(64, Width - first), h = Height;
  // The cells, four at a time from a table of every four.
  static constexpr auto kFours = [] {
    std::array<std::array<int, 4>, 16> t{};
    for (int q = 0; q < 16; ++q)
      for (int i = 0; i < 4; ++i) t[q][i] = (q >> i) & 1;
    return t;
  }();
  for (int x = first; x < first + n; ++x) {
    const uint64_t* c = Column(x);
    int* out = &map[static_cast<size_t>(x) * h];
    int z = 0;
    for (; z + 4 <= h; z += 4) std::memcpy(out + z, kFours[(c[z >> 6] >> (z & 63)) & 15].data(), sizeof(int) * 4);
    for (; z < h; ++z) out[z] = static_cast<int>((c[z >> 6] >> (z & 63)) & 1);
  }
  // The block's 64 columns turned into rows of bits for the image.
  uint64_t square[64];
  for (int k = 0; k < words; ++k) {
    for (int i = 0; i < 64; ++i) square[i] = i < n ? Column(first + i)[k] : 0;
    uint64_t m = 0x00000000FFFFFFFFull;
    for (int j = 32; j != 0; j >>= 1, m ^= m << j)
      for (int a = 0; a < 64; a = ((a | j) + 1) & ~j) {
        const uint64_t t = ((square[a] >> j) ^ square[a | j]) & m;
        square[a] ^= t << j;
        square[a | j] ^= t;
      }
    for (int i = 0; i < 64; ++i) rowBits[static_cast<size_t>(64 * k + i) * rowWords + block] = square[i];
  }
}

void TreeMapper::WriteRows(int first, int last) {
  // White for woods, four pixels at a time from a table of every four.
  struct Four {
    Color c[4];
  };
  static constexpr auto kFours = [] {
    std::array<Four, 16> t{};
    for (int q = 0; q < 16; ++q)
      for (int i = 0; i < 4; ++i) t[q].c[i] = (q >> i) & 1 ? Color::White() : Color::Black();
    return t;
  }();
  Color* pixels = HoleImage->PixelData();
  for (int z = first; z < last; ++z) {
    Color* row = pixels + static_cast<size_t>(z) * Width;
    const uint64_t* cells = &rowBits[static_cast<size_t>(z) * rowWords];
    int x = 0;
    for (; x + 4 <= Width; x += 4) std::memcpy(row + x, kFours[(cells[x >> 6] >> (x & 63)) & 15].c, sizeof(Four));
    for (; x < Width; ++x) row[x] = (cells[x >> 6] >> (x & 63)) & 1 ? Color::White() : Color::Black();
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

}  // namespace kestrin

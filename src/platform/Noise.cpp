#include "platform/Noise.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kestrin {

namespace {
// Ken Perlin's reference permutation.
constexpr uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The table twice over, so a corner's second lookup (at most 255 + 255 + 1) needs no wrap.
constexpr auto kPerm2 = [] {
  std::array<uint8_t, 512> t{};
  for (int i = 0; i < 512; ++i) t[i] = kPermutation[i & 255];
  return t;
}();

inline float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// The eight gradients (1,1) (-1,1) (1,-1) (-1,-1) (1,0) (-1,0) (0,1) (0,-1) as a table: no
// branch on a random hash. Against the plain sums, a product with 0 can only flip the sign of
// a zero, which the final + 1 wipes out, so the values are the same to the bit.
constexpr float kGradX[8] = {1, -1, 1, -1, 1, -1, 0, 0};
constexpr float kGradY[8] = {1, 1, -1, -1, 0, 0, 1, -1};

inline float Grad(int hash, float x, float y) { return kGradX[hash & 7] * x + kGradY[hash & 7] * y; }

inline float LerpF(float a, float b, float t) { return a + t * (b - a); }

// Several lanes of the same operations in the same order (the build keeps floating point
// contraction off, so no fused multiply-add creeps in): the same bits as one at a time. Four
// lanes fit the registers every x86-64 has; eight are used where the processor has AVX2.
template <int N>
struct Lanes;
template <>
struct Lanes<4> {
  using F = float __attribute__((vector_size(16)));
  using I = int32_t __attribute__((vector_size(16)));
};
template <>
struct Lanes<8> {
  using F = float __attribute__((vector_size(32)));
  using I = int32_t __attribute__((vector_size(32)));
};

// The helpers hand vectors by reference (a wide vector by value has a calling convention of
// its own) and are always inlined, so they take the instructions of the kernel they are in.
#define KESTRIN_LANE [[gnu::always_inline]] inline

// Lanes of `a` where `mask` is all ones, else of `b`.
template <class F, class I>
KESTRIN_LANE void Select(const I& mask, const F& a, const F& b, F& out) {
  out = reinterpret_cast<F>((mask & reinterpret_cast<I>(a)) | (~mask & reinterpret_cast<I>(b)));
}

// Floor for lanes within +-2^30; an integral value is kept as it is, so -0 stays -0.
template <class F, class I>
KESTRIN_LANE void Floor(const F& v, F& out) {
  F t = __builtin_convertvector(__builtin_convertvector(v, I), F);
  F down = t - reinterpret_cast<F>((t > v) & reinterpret_cast<I>(F{} + 1.0f));
  Select<F, I>(t == v, v, down, out);
}

template <class F>
KESTRIN_LANE void Fade(const F& t, F& out) {
  out = t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// The eight gradients picked lane by lane, with the very sums of the one-at-a-time form: x or
// y, its sign flipped by bit 0, plus (for hashes below 4) y with its sign flipped by bit 1.
template <class F, class I>
KESTRIN_LANE void Grad(const I& hash, const F& x, const F& y, F& out) {
  I h = hash & 7;
  F a;
  Select<F, I>(h < 6, x, y, a);
  a = reinterpret_cast<F>(reinterpret_cast<I>(a) ^ ((h & 1) << 31));
  F b = reinterpret_cast<F>(reinterpret_cast<I>(y) ^ ((h & 2) << 30));
  Select<F, I>(h < 4, a + b, a, out);
}

template <class F>
KESTRIN_LANE void Lerp(const F& a, const F& b, const F& t, F& out) {
  out = a + t * (b - a);
}

// One corner's hashes, built lane by lane in registers: a vector loaded from just-written
// scalars would stall.
template <class I, size_t... K>
KESTRIN_LANE void Corner(const int* base, int add, I& out, std::index_sequence<K...>) {
  out = I{kPerm2[base[K] + add]...};
}

constexpr float kLaneLimit = 1073741824.0f;  // 2^30: the lane floor and index stay exact

template <int N>
KESTRIN_LANE void NoiseLanes(const float* xs, const float* ys, float* out) {
  using F = typename Lanes<N>::F;
  using I = typename Lanes<N>::I;
  for (int k = 0; k < N; ++k)
    if (!(std::fabs(xs[k]) < kLaneLimit && std::fabs(ys[k]) < kLaneLimit)) {  // far out, or NaN
      for (int i = 0; i < N; ++i) out[i] = PerlinNoise(xs[i], ys[i]);
      return;
    }
  F x, y;
  std::memcpy(&x, xs, sizeof x);
  std::memcpy(&y, ys, sizeof y);
  F fx, fy;
  Floor<F, I>(x, fx);
  Floor<F, I>(y, fy);
  int32_t xi[N], yi[N];
  I cx = __builtin_convertvector(fx, I) & 255, cy = __builtin_convertvector(fy, I) & 255;
  std::memcpy(xi, &cx, sizeof xi);
  std::memcpy(yi, &cy, sizeof yi);
  int a[N], b[N];
  for (int k = 0; k < N; ++k) {
    a[k] = kPerm2[xi[k]] + yi[k];
    b[k] = kPerm2[xi[k] + 1] + yi[k];
  }
  I aa, ba, ab, bb;
  Corner(a, 0, aa, std::make_index_sequence<N>());
  Corner(b, 0, ba, std::make_index_sequence<N>());
  Corner(a, 1, ab, std::make_index_sequence<N>());
  Corner(b, 1, bb, std::make_index_sequence<N>());
  F xf = x - fx, yf = y - fy, xg = xf - 1.0f, yg = yf - 1.0f;
  F u, v, g0, g1, x1, x2, r;
  Fade(xf, u);
  Fade(yf, v);
  Grad<F, I>(aa, xf, yf, g0);
  Grad<F, I>(ba, xg, yf, g1);
  Lerp(g0, g1, u, x1);
  Grad<F, I>(ab, xf, yg, g0);
  Grad<F, I>(bb, xg, yg, g1);
  Lerp(g0, g1, u, x2);
  Lerp(x1, x2, v, r);
  r = (r + 1.0f) * 0.5f;
  std::memcpy(out, &r, sizeof r);
}
// A row of the same arithmetic as NoiseLanes, with what depends on the column alone loaded
// and the row's own values broadcast.
template <int N>
KESTRIN_LANE void RowLanes(const float* xf, const float* xg, const float* u, const uint32_t* hashes, float yfs,
                           float ygs, float vs, float* out) {
  using F = typename Lanes<N>::F;
  using I = typename Lanes<N>::I;
  F x, g, w;
  I packed;
  std::memcpy(&x, xf, sizeof x);
  std::memcpy(&g, xg, sizeof g);
  std::memcpy(&w, u, sizeof w);
  std::memcpy(&packed, hashes, sizeof packed);
  const F yf = F{} + yfs, yg = F{} + ygs, v = F{} + vs;
  const I aa = packed & 255, ba = (packed >> 8) & 255, ab = (packed >> 16) & 255, bb = (packed >> 24) & 255;
  F g0, g1, x1, x2, r;
  Grad<F, I>(aa, x, yf, g0);
  Grad<F, I>(ba, g, yf, g1);
  Lerp(g0, g1, w, x1);
  Grad<F, I>(ab, x, yg, g0);
  Grad<F, I>(bb, g, yg, g1);
  Lerp(g0, g1, w, x2);
  Lerp(x1, x2, v, r);
  r = (r + 1.0f) * 0.5f;
  std::memcpy(out, &r, sizeof r);
}

template <int N>
KESTRIN_LANE void RowBlocks(size_t padded, const float* xf, const float* xg, const float* u, const uint32_t* hashes,
                            float yf, float yg, float v, float* out) {
  for (size_t i = 0; i < padded; i += N) RowLanes<N>(xf + i, xg + i, u + i, hashes + i, yf, yg, v, out + i);
}
#undef KESTRIN_LANE

void Row4(size_t padded, const float* xf, const float* xg, const float* u, const uint32_t* hashes, float yf, float yg,
          float v, float* out) {
  RowBlocks<4>(padded, xf, xg, u, hashes, yf, yg, v, out);
}

void Noise4(const float* xs, const float* ys, float* out) { NoiseLanes<4>(xs, ys, out); }

#if defined(__x86_64__)
[[gnu::target("avx2")]] void Noise8(const float* xs, const float* ys, float* out) { NoiseLanes<8>(xs, ys, out); }

[[gnu::target("avx2")]] void Row8(size_t padded, const float* xf, const float* xg, const float* u,
                                  const uint32_t* hashes, float yf, float yg, float v, float* out) {
  RowBlocks<8>(padded, xf, xg, u, hashes, yf, yg, v, out);
}

bool HaveAvx2() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return have;
}
#endif
}  // namespace

float PerlinNoise(float x, float y) {
  float fx = std::floor(x), fy = std::floor(y);
  int xi = static_cast<int>(static_cast<int64_t>(fx) & 255);
  int yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
  float xf = x - fx, yf = y - fy;
  float u = Fade(xf), v = Fade(yf);
  int a = kPerm2[xi] + yi, b = kPerm2[xi + 1] + yi;
  int aa = kPerm2[a], ab = kPerm2[a + 1], ba = kPerm2[b], bb = kPerm2[b + 1];
  float x1 = LerpF(Grad(aa, xf, yf), Grad(ba, xf - 1.0f, yf), u);
  float x2 = LerpF(Grad(ab, xf, yf - 1.0f), Grad(bb, xf - 1.0f, yf - 1.0f), u);
  // The raw range is about -1..1; the game reads noise as 0..1.
  return (LerpF(x1, x2, v) + 1.0f) * 0.5f;
}

void PerlinNoise(const float* xs, const float* ys, float* out, size_t count) {
  size_t i = 0;
#if defined(__x86_64__)
  if (HaveAvx2())
    for (; i + 8 <= count; i += 8) Noise8(xs + i, ys + i, out + i);
#endif
  for (; i + 4 <= count; i += 4) Noise4(xs + i, ys + i, out + i);
  if (i == count) return;
  float x[4] = {}, y[4] = {}, r[4];
  std::memcpy(x, xs + i, (count - i) * sizeof(float));
  std::memcpy(y, ys + i, (count - i) * sizeof(float));
  Noise4(x, y, r);
  std::memcpy(out + i, r, (count - i) * sizeof(float));
}

PerlinNoiseColumns::PerlinNoiseColumns(const float* columns, size_t n)
    : count(n), padded((n + 7) / 8 * 8), xs(columns, columns + n) {
  xf.assign(padded, 0.0f);
  xg.assign(padded, 0.0f);
  u.assign(padded, 0.0f);
  cell.assign(padded, 0);
  bool used[256] = {};
  for (size_t i = 0; i < n; ++i) {
    const float x = xs[i];
    if (!(std::fabs(x) < kLaneLimit)) lanes = false;  // far out or NaN: rows go one at a time
    if (!lanes) continue;
    // As the lanes make them: within the limit floor is exact and -0 stays -0.
    const float fx = std::floor(x);
    cell[i] = static_cast<int32_t>(fx) & 255;
    xf[i] = x - fx;
    xg[i] = xf[i] - 1.0f;
    u[i] = Fade(xf[i]);
    used[cell[i]] = true;
  }
  for (int c = 0; c < 256; ++c)
    if (used[c]) cells.push_back(c);
}

void PerlinNoiseColumns::Row(float y, float* out, RowCache& cache) const {
  if (count == 0) return;
  if (!lanes || !(std::fabs(y) < kLaneLimit)) {
    for (size_t i = 0; i < count; ++i) out[i] = PerlinNoise(xs[i], y);
    return;
  }
  const float fy = std::floor(y);
  const int yi = static_cast<int32_t>(fy) & 255;
  if (cache.latticeRow != yi || cache.hashes.size() != padded) {
    uint32_t corners[256];
    for (int c : cells) {
      const int a = kPerm2[c] + yi, b = kPerm2[c + 1] + yi;
      corners[c] = static_cast<uint32_t>(kPerm2[a]) | static_cast<uint32_t>(kPerm2[b]) << 8 |
                   static_cast<uint32_t>(kPerm2[a + 1]) << 16 | static_cast<uint32_t>(kPerm2[b + 1]) << 24;
    }
    cache.hashes.assign(padded, 0);
    for (size_t i = 0; i < count; ++i) cache.hashes[i] = corners[cell[i]];
    cache.latticeRow = yi;
  }
  const float yf = y - fy, yg = yf - 1.0f, v = Fade(yf);
  float* target = out;
  thread_local std::vector<float> whole;
  if (padded != count) {  // the last lanes run past the row: they land in a scratch row
    whole.resize(padded);
    target = whole.data();
  }
#if defined(__x86_64__)
  if (HaveAvx2())
    Row8(padded, xf.data(), xg.data(), u.data(), cache.hashes.data(), yf, yg, v, target);
  else
#endif
    Row4(padded, xf.data(), xg.data(), u.data(), cache.hashes.data(), yf, yg, v, target);
  if (target != out) std::memcpy(out, target, count * sizeof(float));
}

}  // namespace kestrin

// The ground: one mesh from the height map, its four layers blended by the alpha map and
// lightened and darkened in broad patches.
#include <algorithm>
#include <cstring>

#include "platform/Noise.h"
#include "platform/Terrain.h"
#include "platform/backends/gl/GlRendererImpl.h"
#include "platform/render/RenderSettings.h"

namespace kestrin {

using namespace glrender;

namespace {

// Vertices are stored relative to the terrain, so moving it needs a new uOrigin but no new mesh.
// The world position goes on to the fragment shader, where it tiles the layers.
const char* const kTerrainVs = R"(
#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform vec3 uOrigin;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vWorld = aPos + uOrigin;
  vNormal = aNormal;
  vUv = aUv;
  gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// It has no version line because InitTerrain puts kShading in front, which also has to supply
// toLinear, shade and finish. The weights are divided by their sum, so uneven alpha maps do not
// change the brightness. Layers repeat every uTile world units, and the macro map scales the
// result between 0.8 and 1.2.
const char* const kTerrainFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uAlpha;
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec4 uTile;
uniform sampler2D uMacro;
out vec4 oColor;
void main() {
  vec4 w = texture(uAlpha, vUv);
  float sum = max(w.r + w.g + w.b + w.a, 1e-4);
  w /= sum;
  vec2 p = vWorld.xz;
  // Most of the ground is one layer: skip the samples of layers with no weight.
  vec3 c = vec3(0.0);
  if (w.r > 0.002) c += w.r * toLinear(texture(uLayer0, p / uTile.x).rgb);
  if (w.g > 0.002) c += w.g * toLinear(texture(uLayer1, p / uTile.y).rgb);
  if (w.b > 0.002) c += w.b * toLinear(texture(uLayer2, p / uTile.z).rgb);
  if (w.a > 0.002) c += w.a * toLinear(texture(uLayer3, p / uTile.w).rgb);
  c *= 0.8 + 0.4 * texture(uMacro, vUv * 6.0).r;
  oColor = finish(shade(c, normalize(vNormal), vWorld), 1.0, vWorld);
}
)";

// Ground layer colours when a prototype names no known texture.
std::shared_ptr<Texture> PlainTexture(Color c) {
  auto t = std::make_shared<Texture>(64, 64, c);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // For noise between 0 and 1 the brightness runs from 0.875 to 1.125, enough grain to keep a
      // flat colour from looking painted.
      float n = PerlinNoise(x * 0.21f, y * 0.21f) * 0.25f + 0.875f;
      t->SetPixel(x, y, Color(c.r * n, c.g * n, c.b * n));
    }
  return t;
}

}  // namespace

bool GlRenderer::Impl::InitTerrain(std::string& error) {
  if (!terrain.Build(kTerrainVs, std::string(kShading) + kTerrainFs, error)) return false;
  // Broad light and dark patches over the ground, so the grass is not one flat colour.
  Texture m(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      // The weights 0.7 and 0.3 add up to 1, so the sum keeps the range of the noise. The offset
      // of 9 keeps the two patterns from lining up at the corner.
      float n = PerlinNoise(x * 0.07f, y * 0.07f) * 0.7f + PerlinNoise(x * 0.23f + 9, y * 0.23f) * 0.3f;
      m.SetPixel(x, y, Color(n, n, n));
    }
  // Must be set before the upload: the shader takes the red channel as a plain brightness factor,
  // not as a colour to convert.
  m.LinearData = true;
  macro = Upload(m, 0);
  return true;
}

// Brings one terrain's GPU data up to date in two independent halves, the mesh by the heights
// version and the blend map with its layers by the alphamaps version. Unchanged versions cost no
// upload. TerrainPass reads what is filled in here, so this has to run first for each terrain it
// draws.
void GlRenderer::Impl::UpdateGround(const Terrain& t, GpuTerrain& g) {
  const TerrainData& d = t.Data;
  int n = d.Resolution();
  vec3 size = d.Size();
  if (d.HeightsVersion() != g.heightsVersion || !g.vao) {
    g.heightsVersion = d.HeightsVersion();
    std::vector<float> data(static_cast<size_t>(n) * n * 8);
    // There is one interval fewer than samples: 513 samples over 1024 units stand 2 apart. The
    // division needs at least two samples a side.
    float sx = size.x / (n - 1), sz = size.z / (n - 1);
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) {
        float h = d.Height(x, z);
        // At the border these ask for samples one step outside the grid, such as -1, so Height has
        // to accept such indices.
        float hl = d.Height(x - 1, z), hr = d.Height(x + 1, z), hd = d.Height(x, z - 1), hu = d.Height(x, z + 1);
        // The slope comes from the two neighbours across twice the spacing. Ground rising 1 per
        // unit along x gives (-1, 1, 0) before normalising, which leans away from the climb.
        vec3 nrm = Normalize(vec3((hl - hr) / (2 * sx), 1, (hd - hu) / (2 * sz)));
        float* o = &data[(static_cast<size_t>(z) * n + x) * 8];
        float v[8] = {x * sx, h, z * sz, nrm.x, nrm.y, nrm.z, x / float(n - 1), z / float(n - 1)};
        std::memcpy(o, v, sizeof v);
      }
    // The full grid, and a coarse one over every second sample of the same vertices (the edge
    // samples always among them) for the lower qualities. Each is laid out in squares of
    // kChunk samples a side, square after square, with the box each covers.
    constexpr int kChunk = 32;
    // Builds one index list over the shared vertices and fills the chunks that describe it. The
    // last sample is added by hand, so the far edge stays in place at any step: 6 samples at step
    // 2 give 0, 2, 4, 5, with a narrower last cell.
    auto grid = [&](int step, std::vector<GroundChunk>& chunks) {
      std::vector<int> at;
      for (int i = 0; i < n - 1; i += step) at.push_back(i);
      at.push_back(n - 1);
      const int cells = static_cast<int>(at.size()) - 1;
      // The last cell starts at sample n - 2, and its square sets the count: 65 samples make 2
      // squares a side, 66 make 3.
      const int side = (n - 2) / kChunk + 1;  // squares a side
      std::vector<std::vector<uint32_t>> parts(static_cast<size_t>(side) * side);
      for (int zi = 0; zi < cells; ++zi)
        for (int xi = 0; xi < cells; ++xi) {
          uint32_t a = at[zi] * n + at[xi], b = at[zi] * n + at[xi + 1], c = at[zi + 1] * n + at[xi],
                   e = at[zi + 1] * n + at[xi + 1];
          // A cell belongs to the square that holds its lower corner, counted in samples and not
          // in cells, so both grids divide the ground at the same places.
          auto& part = parts[static_cast<size_t>(at[zi] / kChunk) * side + at[xi] / kChunk];
          part.insert(part.end(), {a, c, b, b, c, e});  // clockwise seen from above
        }
      std::vector<uint32_t> idx;
      idx.reserve(static_cast<size_t>(cells) * cells * 6);
      chunks.clear();
      for (const auto& part : parts) {
        if (part.empty()) continue;
        GroundChunk ch;
        // Squares follow one another in the index list without gaps, which is what lets
        // TerrainPass join neighbours into one range.
        ch.first = static_cast<int>(idx.size());
        ch.count = static_cast<int>(part.size());
        // The box starts inside out, so the first vertex sets both corners.
        ch.lo = vec3(1e30f);
        ch.hi = vec3(-1e30f);
        for (uint32_t v : part) {
          const float* p = &data[static_cast<size_t>(v) * 8];
          ch.lo = glm::min(ch.lo, vec3(p[0], p[1], p[2]));
          ch.hi = glm::max(ch.hi, vec3(p[0], p[1], p[2]));
        }
        idx.insert(idx.end(), part.begin(), part.end());
        chunks.push_back(ch);
      }
      return idx;
    };
    std::vector<uint32_t> idx = grid(1, g.chunks), coarse = grid(2, g.coarseChunks);
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
      glGenBuffers(1, &g.coarseEbo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, data.size() * 4, data.data(), GL_STATIC_DRAW);
    // The array object remembers its element buffer, so it must be bound before these calls. The
    // full grid is bound last and remains the one remembered until TerrainPass picks.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.coarseEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, coarse.size() * 4, coarse.data(), GL_STATIC_DRAW);
    g.coarseIndexCount = static_cast<int>(coarse.size());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 4, idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(idx.size());
    g.grassCentre = vec3(1e9f);  // heights moved: grass must settle again
    // Trees take their height from the ground. Clearing the version makes UpdateTrees see a
    // difference from a nonzero tree version and place them again.
    g.treesVersion = 0;
  }

  int ar = d.AlphamapResolution();
  int layers = d.LayerCount();
  if (d.AlphamapsVersion() != g.alphasVersion || !g.alpha) {
    g.alphasVersion = d.AlphamapsVersion();
    // The alpha map is used only when its array holds all ar * ar * layers weights. Otherwise a
    // single texel gives the whole ground to the first layer.
    int res = ar > 0 && layers > 0 && d.Alphamaps().size() >= static_cast<size_t>(ar) * ar * layers ? ar : 1;
    std::vector<uint8_t> px(static_cast<size_t>(res) * res * 4, 0);
    for (size_t i = 0; i < static_cast<size_t>(res) * res; ++i) {
      if (res == 1) {
        px[0] = 255;
        break;
      }
      // The texture has four channels, so layers past the fourth are left out. A weight of 0.5
      // becomes 127.5, and adding 0.5 before the cast stores 128.
      for (int l = 0; l < std::min(layers, 4); ++l)
        px[i * 4 + l] = static_cast<uint8_t>(std::clamp(d.Alphamaps()[i * layers + l], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    if (!g.alpha) glGenTextures(1, &g.alpha);
    glBindTexture(GL_TEXTURE_2D, g.alpha);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, res, res, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.layers.clear();
    static const Color fallback[4] = {Color::Bytes(112, 150, 62), Color::Bytes(90, 135, 55), Color::Bytes(120, 105, 80),
                                      Color::Bytes(125, 122, 118)};
    // Four entries are made whatever the layer count, since TerrainPass binds four. A layer whose
    // texture is not found gets a plain one in its own tint, and a missing layer gets the fallback
    // colour.
    for (int l = 0; l < 4; ++l) {
      std::shared_ptr<Texture> tex;
      Color tint = fallback[l];
      if (l < layers) {
        tex = RenderAssets::FindTexture(d.Prototypes()[l].Texture);
        // The floor of 0.5 keeps the shader's division by the tile size away from zero.
        g.tile[l] = std::max(0.5f, d.Prototypes()[l].TileSize.x);
        tint = d.Prototypes()[l].Tint;
      }
      g.layers.push_back(tex ? tex : PlainTexture(tint));
    }
  }
}

void GlRenderer::Impl::TerrainPass(const DrawList& f, const SkyLight& light, const mat4& vp, GlFrameStats& stats) {
  glUseProgram(terrain.id);
  SetMat(terrain, "uViewProj", vp);
  const auto planes = FrustumPlanes(vp);
  LightUniforms(terrain, f, light);
  glEnable(GL_CULL_FACE);
  for (const Terrain* t : f.Terrains) {
    GpuTerrain& g = terrains[t];
    SetVec3(terrain, "uOrigin", t->Position());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.alpha);
    glUniform1i(terrain["uAlpha"], 0);
    const char* names[4] = {"uLayer0", "uLayer1", "uLayer2", "uLayer3"};
    for (int l = 0; l < 4; ++l) {
      // Unit 0 holds the alpha map, units 1 to 4 the layers and unit 5 the macro map, matching the
      // sampler uniforms.
      glActiveTexture(GL_TEXTURE1 + l);
      glBindTexture(GL_TEXTURE_2D, TextureId(g.layers[l].get()));
      glUniform1i(terrain[names[l]], 1 + l);
    }
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, macro);
    glUniform1i(terrain["uMacro"], 5);
    glActiveTexture(GL_TEXTURE0);
    glUniform4f(terrain["uTile"], g.tile.x, g.tile.y, g.tile.z, g.tile.w);
    glBindVertexArray(g.vao);
    // There is a single coarse grid, so any TerrainStep above 1 draws the one with every second
    // sample.
    const bool coarse = RenderSettings::QualityPresetInUse().TerrainStep > 1 && g.coarseIndexCount > 0;
    // This binding is stored in the array object, so it has to follow glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, coarse ? g.coarseEbo : g.ebo);
    // Only the squares whose boxes reach into the view, neighbours joined into one range, all
    // in one call.
    const vec3 origin = t->Position();
    counts.clear();
    offsets.clear();
    long long indices = 0;
    for (const GroundChunk& ch : coarse ? g.coarseChunks : g.chunks) {
      // Chunk boxes are relative to the terrain, while the planes are in world space.
      if (!BoxVisible(planes, ch.lo + origin, ch.hi + origin)) continue;
      const auto at = reinterpret_cast<const void*>(static_cast<size_t>(ch.first) * 4);
      // A square that starts at the byte where the last range ends extends that range. A full
      // square of 32 by 32 cells has 6144 indices, or 24576 bytes, so a neighbour starting at byte
      // 24576 makes one range of 12288.
      if (!offsets.empty() && static_cast<const char*>(offsets.back()) + static_cast<size_t>(counts.back()) * 4 ==
                                  static_cast<const char*>(at))
        counts.back() += ch.count;
      else {
        counts.push_back(ch.count);
        offsets.push_back(at);
      }
      indices += ch.count;
    }
    if (counts.empty()) continue;
    glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(),
                        static_cast<GLsizei>(counts.size()));
    ++stats.drawCalls;
    stats.triangles += indices / 3;
    stats.groundTriangles += indices / 3;
  }
}

}  // namespace kestrin

/*
 * Keeps the opacity of each faded tree in a map and writes it to the terrain in every late update.
 * Trees in the way drop to the target opacity at once; the others climb back step by step and
 * leave the map when opaque. Keys are tree indices, so the map is cleared when the terrain or its
 * tree version changes.
 */
#include "cameras/TreeClearSight.h"

#include <vector>

#include "cameras/AutoTransparent.h"
#include "cameras/PresetCamera.h"
#include "holegen/HoleEngine.h"
#include "platform/Terrain.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TreeSolids.h"

namespace kestrin {

Terrain* TreeClearSight::TreeTerrain() {
  if (!Trees && HoleEngine::Instantiated() && !HoleEngine::Destroyed()) Trees = HoleEngine::Instance()->HoleTerrain;
  return Trees.Get();
}

void TreeClearSight::LateUpdate() {
  Terrain* terrain = TreeTerrain();
  if (!terrain) return;
  TerrainData& data = terrain->Data;
  // A new hole (or new trees) starts with every tree opaque.
  if (terrain != fadedOn || data.TreesVersion() != treesVersion) {
    faded.clear();
    fadedOn = terrain;
    treesVersion = data.TreesVersion();
  }
  std::vector<size_t> inTheWay;
  vec3 subject;
  // Without an active camera or a subject the list stays empty, so faded trees still recover.
  if (Camera && Camera->Object().ActiveInHierarchy() && Camera->Subject(subject)) {
    const vec3 eye = Camera->GetTransform().Position();
    if (Distance(eye, subject) < Reach) subject = eye + Camera->GetTransform().Forward() * Reach;
    for (const TreeSolid& tree : TreeSolidsNear(*terrain, eye, subject, Margin))
      if (tree.Blocks(eye, subject, Margin)) inTheWay.push_back(tree.Index);
  }
  const float back = Time::DeltaTime() * (1.0f - AutoTransparent::m_TargetTransparancy) / AutoTransparent::m_FallOff;
  for (auto it = faded.begin(); it != faded.end();) {
    it->second += back;
    if (it->second >= 1.0f) {
      // Made fully opaque before removal, because the last loop writes only trees still in the
      // map.
      data.SetTreeOpacity(it->first, 1.0f);
      it = faded.erase(it);
    } else {
      ++it;
    }
  }
  // Runs after the climb, so a tree still in the way returns to the target opacity, even if it was
  // just erased.
  for (size_t index : inTheWay) faded[index] = AutoTransparent::m_TargetTransparancy;
  for (const auto& [index, opacity] : faded) data.SetTreeOpacity(index, opacity);
}

}  // namespace kestrin

/*
 * Walks the world once per frame and flattens it into a draw list. Scene settings come first, then
 * the camera, the sun, the terrains and the meshes, one item per sub-mesh. The camera has to come
 * before the meshes, because their distances are measured from it. Blended items are sorted at the
 * end.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/Mesh.h"
#include "platform/Terrain.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace kestrin {

void GatherDrawList(World& world, int width, int height, DrawList& out) {
  out.Opaque.clear();
  out.Transparent.clear();
  out.Terrains.clear();
  out.Triangles = 0;
  out.Sky = RenderSettings::Skybox();
  out.Ambient = RenderSettings::AmbientIntensity();
  out.FogStart = RenderSettings::FogStart();
  out.FogEnd = RenderSettings::FogEnd();

  Camera* camera = Camera::Main();
  out.HasCamera = camera != nullptr;
  // The lists were emptied above, so a frame without a camera holds no items from the frame
  // before.
  if (!camera) return;
  // A viewport of no height, such as a minimised window, would otherwise divide by zero.
  float aspect = height > 0 ? static_cast<float>(width) / height : 1;
  out.View = camera->ViewMatrix();
  out.Projection = camera->ProjectionMatrix(aspect);
  out.CameraPosition = camera->GetTransform().Position();
  out.CameraForward = camera->GetTransform().Forward();
  out.FarClip = camera->FarClipPlane;
  out.Background = camera->BackgroundColor;

  if (Light* sun = Light::Sun()) {
    vec3 d = Normalize(sun->Direction());
    // A zero direction cannot light anything, so the list keeps the direction it already has.
    if (d != vec3(0)) out.SunDirection = d;
    out.SunLight = sun->LightColor.Linear().Rgb() * sun->Intensity;
    out.SunShadows = sun->Shadows;
  }

  for (Terrain* t : world.FindObjectsOfType<Terrain>())
    if (t->Enabled() && t->Data.Resolution() >= 2) out.Terrains.push_back(t);

  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
    if (!r->Enabled()) continue;
    auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->SharedMesh) continue;
    const Mesh& mesh = *filter->SharedMesh;
    if (mesh.Vertices.empty() || mesh.TriangleCount() == 0) continue;
    mat4 model = r->GetTransform().LocalToWorld();
    // Column 3 of the matrix is the object's origin, so blended items sort by origin, not by their
    // nearest triangle.
    float distance = Distance(vec3(model[3]), out.CameraPosition);
    // A mesh without sub-meshes still gets one pass, with the first material and index -1 for the
    // whole triangle list.
    int subMeshes = mesh.SubMeshCount() > 0 ? mesh.SubMeshCount() : 1;
    for (int s = 0; s < subMeshes; ++s) {
      auto material = r->MaterialFor(static_cast<size_t>(s));
      if (!material) continue;
      DrawItem item;
      item.MeshData = &mesh;
      item.MeshOwner = filter->SharedMesh;
      // A bare pointer, unlike the mesh: the item is usable only while something else still owns
      // the material.
      item.Mat = material.get();
      item.SubMesh = mesh.SubMeshCount() > 0 ? s : -1;
      item.Model = model;
      item.Distance = distance;
      (material->IsTransparent() ? out.Transparent : out.Opaque).push_back(item);
    }
    out.Triangles += mesh.TriangleCount();
  }
  // Sub-meshes of one object share a distance; the stable sort keeps them in order, so they do not
  // flicker between frames.
  std::stable_sort(out.Transparent.begin(), out.Transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.Distance > b.Distance; });
}

}  // namespace kestrin

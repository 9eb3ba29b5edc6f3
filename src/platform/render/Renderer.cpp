#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace kestrin {

void GatherDrawList(World& world, int width, int height, DrawList& out) {
  out.Opaque.clear();
  out.Transparent.clear();
  out.Triangles = 0;
  out.Sky = RenderSettings::Skybox();

  Camera* camera = Camera::Main();
  out.HasCamera = camera != nullptr;
  if (!camera) return;
  float aspect = height > 0 ? static_cast<float>(width) / height : 1;
  out.View = camera->ViewMatrix();
  out.Projection = camera->ProjectionMatrix(aspect);
  out.CameraPosition = camera->GetTransform().Position();
  out.CameraForward = camera->GetTransform().Forward();
  out.FarClip = camera->FarClipPlane;
  out.Background = camera->BackgroundColor;

  if (Light* sun = Light::Sun()) {
    vec3 d = Normalize(sun->Direction());
    if (d != vec3(0)) out.SunDirection = d;
    out.SunLight = sun->LightColor.Linear().Rgb() * sun->Intensity;
    out.SunShadows = sun->Shadows;
  }

  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
    if (!r->Enabled()) continue;
    auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->SharedMesh) continue;
    auto material = r->MaterialFor(0);
    if (!material) continue;
    DrawItem item;
    item.MeshData = filter->SharedMesh.get();
    item.Mat = material.get();
    item.Model = r->GetTransform().LocalToWorld();
    vec3 p(item.Model[3]);
    item.Distance = Distance(p, out.CameraPosition);
    (material->IsTransparent() ? out.Transparent : out.Opaque).push_back(item);
  }
  std::stable_sort(out.Transparent.begin(), out.Transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.Distance > b.Distance; });
}

}  // namespace kestrin

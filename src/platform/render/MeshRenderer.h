#pragma once
// A run-time mesh on a scene object: the MeshFilter holds which mesh (swap it at any time), the
// MeshRenderer how it is drawn (one material per sub-mesh; the last one serves any further
// sub-mesh). Turning the renderer off hides the object without touching the mesh.
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/render/Material.h"

namespace kestrin {

class Mesh;  // run-time mesh data, platform/Mesh.h

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> SharedMesh;
};

class MeshRenderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> Materials;
  bool CastShadows = true;

  std::shared_ptr<Material> GetMaterial() const { return Materials.empty() ? nullptr : Materials.front(); }
  void SetMaterial(std::shared_ptr<Material> m) {
    if (Materials.empty())
      Materials.push_back(std::move(m));
    else
      Materials.front() = std::move(m);
  }
  // The material of sub-mesh `index`, or nullptr when there are none.
  std::shared_ptr<Material> MaterialFor(size_t index) const {
    if (Materials.empty()) return nullptr;
    return Materials[index < Materials.size() ? index : Materials.size() - 1];
  }

  // See-through: every material is swapped for a blended copy with this alpha, so materials
  // shared with other objects stay as they are. While swapped, a further call only sets the
  // copies' alpha. RestoreMaterials puts the remembered originals back.
  void UseTransparentVariant(float alpha);
  void RestoreMaterials();
  bool UsesTransparentVariant() const { return swapped; }

 private:
  std::vector<std::shared_ptr<Material>> originals;
  bool swapped = false;
};

}  // namespace kestrin

/*
 * Lends a renderer private clones to fade. The originals are saved on the first swap only, because
 * saving again would overwrite them with clones.
 */
#include "platform/render/MeshRenderer.h"

namespace kestrin {

void MeshRenderer::UseTransparentVariant(float alpha) {
  if (!swapped) {
    originals = Materials;
    for (auto& m : Materials)
      if (m) m = m->Clone();
    swapped = true;
  }
  for (auto& m : Materials)
    if (m) m->SetTransparent(alpha);
}

void MeshRenderer::RestoreMaterials() {
  if (!swapped) return;
  Materials = originals;
  originals.clear();
  swapped = false;
}

}  // namespace kestrin

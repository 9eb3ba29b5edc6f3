// Blended meshes (water, glass, markers), far to near over everything else, testing depth
// but not writing it so what lies behind still shows through.
#include "platform/backends/gl/GlRendererImpl.h"

namespace kestrin {

using namespace glrender;

void GlRenderer::Impl::BlendedPass(const DrawList& f, GlFrameStats& stats) {
  if (f.Transparent.empty()) return;
  glUseProgram(mesh.id);
  SetStaticInstanceAttributes();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const DrawItem& item : f.Transparent) DrawMeshItem(item, stats);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace kestrin

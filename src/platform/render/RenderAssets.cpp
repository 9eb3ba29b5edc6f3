/*
 * Keeps one process-wide registry of textures and models by name. Lookups try the stored entries
 * first, then the resolver, and store whatever comes back.
 */
#include "platform/render/RenderAssets.h"

#include <map>

namespace kestrin {

namespace {
struct Registry {
  std::map<std::string, std::shared_ptr<Texture>> textures;
  std::map<std::string, std::shared_ptr<Model>> models;
  RenderAssets::TextureResolver textureResolver;
  RenderAssets::ModelResolver modelResolver;
};
Registry& Get() {
  static Registry r;
  return r;
}
}  // namespace

void RenderAssets::SetTexture(const std::string& name, std::shared_ptr<Texture> t) {
  Get().textures[name] = std::move(t);
}
void RenderAssets::SetModel(const std::string& name, std::shared_ptr<Model> m) { Get().models[name] = std::move(m); }
void RenderAssets::SetResolvers(TextureResolver t, ModelResolver m) {
  Get().textureResolver = std::move(t);
  Get().modelResolver = std::move(m);
}

std::shared_ptr<Texture> RenderAssets::FindTexture(const std::string& name) {
  auto& r = Get();
  if (auto it = r.textures.find(name); it != r.textures.end()) return it->second;
  auto t = r.textureResolver ? r.textureResolver(name) : nullptr;
  // A null answer is stored too, so an unknown name stays unknown until it is set by hand or the
  // registry is cleared, even if new resolvers are installed.
  r.textures[name] = t;
  return t;
}

std::shared_ptr<Model> RenderAssets::FindModel(const std::string& name, int index) {
  auto& r = Get();
  // Unnamed models are told apart by place, so index 3 is stored under "#3". With a name, the
  // index is not part of the key and the first call's index decides the result.
  std::string key = name.empty() ? "#" + std::to_string(index) : name;
  if (auto it = r.models.find(key); it != r.models.end()) return it->second;
  auto m = r.modelResolver ? r.modelResolver(name, index) : nullptr;
  r.models[key] = m;
  return m;
}

void RenderAssets::Clear() {
  Get().textures.clear();
  Get().models.clear();
}

}  // namespace kestrin

#pragma once
// Named render assets: the terrain's ground textures and tree models are named by the hole
// generator (prototype names), and the scene code supplies what those names look like. A name
// that was never registered is asked of the resolver once (the scene builds procedural
// textures and models by keyword), and the answer is kept.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace kestrin {

class Mesh;

// A mesh with one material per sub-mesh.
struct Model {
  std::shared_ptr<Mesh> MeshData;
  std::vector<std::shared_ptr<Material>> Materials;
};

class RenderAssets {
 public:
  using TextureResolver = std::function<std::shared_ptr<Texture>(const std::string& name)>;
  using ModelResolver = std::function<std::shared_ptr<Model>(const std::string& name, int index)>;

  static void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
  static void SetModel(const std::string& name, std::shared_ptr<Model> model);
  static void SetResolvers(TextureResolver textures, ModelResolver models);

  // nullptr when neither the registry nor the resolver knows the name. `index` is the
  // prototype's place (a hint for names that say nothing).
  static std::shared_ptr<Texture> FindTexture(const std::string& name);
  static std::shared_ptr<Model> FindModel(const std::string& name, int index = 0);

  // Forgets assets (not the resolvers).
  static void Clear();
};

}  // namespace kestrin

/*
 * Builds two object trees, the tee and the hole engine with its surroundings, and registers a
 * builder for each under a template name. The engine's parts are made as children of one root, and
 * the engine component is handed pointers to the ones it works with; tees and baskets it gets only
 * as template names. Registration has to come before the first request for the engine's instance,
 * because that request runs the builder. The thread setting and the fixed course's folder are read
 * during the build, and a bad value or a failed load is logged while the build goes on.
 */
#include "scene/HoleTemplates.h"

#include <filesystem>

#include "holegen/HoleEngine.h"
#include "holegen/HoleLayers.h"
#include "holegen/RealCourse.h"
#include "holegen/Tee.h"
#include "holegen/TreeMapper.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "scene/Biomes.h"

namespace kestrin {

namespace {
SceneObject* Child(World& world, SceneObject& parent, const std::string& name, vec3 local = Vec3::Zero) {
  SceneObject* o = world.CreateObject(name, &parent.GetTransform());
  o->GetTransform().SetLocalPosition(local);
  return o;
}

SceneObject* MakeTee(World& world) {
  SceneObject* root = world.CreateObject("Tee");
  Tee* tee = root->AddComponent<Tee>();
  tee->Focus = Child(world, *root, "Focus", vec3(0, 1.5f, 0));
  // The pad: 1.6 x 3.2 units of concrete, its top face level with the ground at the tee.
  SceneObject* slab = Child(world, *root, "ConcreteSlab");
  slab->Tag = "Ground";
  slab->AddComponent<BoxCollider>(vec3(1.6f, 0.2f, 3.2f), vec3(0, 0, 0));
  tee->ConcreteSlab = slab;
  // In the tee's own frame the 0.2 thick pad reaches up to y 0.1, so this point lies on its top
  // face. At z -1.0 it is behind the middle but still on the pad, which ends at z -1.6.
  tee->SpawnPoint = Child(world, *root, "SpawnPoint", vec3(0, 0.1f, -1.0f));
  SceneObject* beam = Child(world, *root, "Beam", vec3(0, 10, 0));
  beam->SetActive(false);
  tee->Beam = beam;
  return root;
}

// The plane starts at its object's origin and runs to `size` along x and z instead of being
// centred, so the object's position is a corner of the water.
std::shared_ptr<Mesh> WaterPlane(float size) {
  auto mesh = std::make_shared<Mesh>();
  mesh->Vertices = {{0, 0, 0}, {size, 0, 0}, {0, 0, size}, {size, 0, size}};
  mesh->Uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // Wound to face up in the left-handed frame.
  mesh->SetTriangles({0, 2, 1, 1, 2, 3});
  // Normals are derived from the triangles, so this has to follow SetTriangles.
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

void SetUpRealCourse(RealCourse& c) {
  c.Name = "Kestrin Ridge";
  c.SunIntensity = 3.2f;
  c.SunColor = Color::Bytes(255, 244, 226);
  c.WaterColor = Color::Bytes(60, 110, 130);
  SkyGradient sky;
  sky.Top = Color::Bytes(70, 124, 206);
  sky.Horizon = Color::Bytes(200, 222, 240);
  c.Skybox = Material::MakeSky("sky_kestrin_ridge", sky);
  c.splat0 = {"fairway_grass", Color::Bytes(118, 176, 76)};
  c.splat1 = {"meadow_grass", Color::Bytes(88, 142, 60)};
  c.splat2 = {"forest_floor", Color::Bytes(104, 96, 60)};
  c.splat3 = {"rock_grey", Color::Bytes(120, 116, 108)};
  c.splatTileSize0 = 8;
  c.splatTileSize1 = 15;
  c.splatTileSize2 = 20;
  c.splatTileSize3 = 25;
  c.Tree0 = {"oak", Color::Bytes(92, 66, 44), Color::Bytes(58, 112, 46)};
  c.Tree1 = {"pine", Color::Bytes(80, 60, 44), Color::Bytes(36, 76, 48)};
  c.Tree2 = {"birch", Color::Bytes(210, 205, 190), Color::Bytes(110, 150, 60)};
  c.Detail0 = {"grass_tuft", Color::Bytes(100, 150, 60)};
  c.Detail1 = {"fern", Color::Bytes(70, 120, 50)};
  c.Detail2 = {"wild_flowers", Color::Bytes(190, 170, 90)};
  c.TreeSpacing = 8;
  std::filesystem::path folder = Files::AssetsFolder() / "realcourse";
  // The look above is set before the load, so a folder that is missing or broken costs a warning
  // and not the whole scene: the course object still exists, with its colours and textures but
  // without what the folder would have added.
  try {
    c.LoadFolder(folder.string());
  } catch (const std::exception& e) {
    Log::Warning(std::string("The fixed hole is not available: ") + e.what());
  }
}

// The hole_build_threads setting: 1 to 64, or 0 (also when missing) for the cores up to 8.
int HoleBuildThreads() {
  const std::string text = Settings::Get("hole_build_threads", "0");
  try {
    size_t used = 0;
    int n = std::stoi(text, &used);
    // stoi stops at the first character it can't use, so "8x" would pass as 8; comparing `used`
    // with the length rejects it. "65" and "-1" fail the range, and text that isn't a number or
    // overflows an int throws. All of these end at the warning below, while a missing setting
    // arrives as "0" and returns quietly.
    if (used == text.size() && n >= 0 && n <= 64) return n;
  } catch (const std::exception&) {
  }
  Log::Warning("The hole_build_threads setting must be 0 (the cores) to 64; building on the cores.");
  return 0;
}

SceneObject* MakeHoleEngine(World& world) {
  SceneObject* root = world.CreateObject("HoleEngine");
  TreeMapper* mapper = root->AddComponent<TreeMapper>();
  mapper->Width = 512;
  mapper->Height = 512;
  mapper->RandomFillPercent = 55;
  mapper->UseRandomSeed = false;
  HoleEngine* engine = root->AddComponent<HoleEngine>();
  engine->treeMapper = mapper;
  // Generated holes are the game; the play menu's hidden control switches to the fixed one.
  engine->BuildRealCourse = false;
  engine->BuildThreads = HoleBuildThreads();

  SceneObject* biomes = Child(world, *root, "Biomes");
  AddBiomes(*biomes);
  engine->Biomes = biomes;
  // The lab biome hangs on a holder of its own beside Biomes, so it is not among the children of
  // that object and is reached through LabBiome.
  engine->LabBiome = AddLabBiome(*Child(world, *root, "LabBiomeHolder"));

  SceneObject* terrainObject = Child(world, *root, "Terrain");
  terrainObject->Tag = "Ground";
  terrainObject->Layer = HoleLayers::Terrain;
  engine->HoleTerrain = terrainObject->AddComponent<Terrain>();

  SceneObject* water = Child(world, *root, "Water", vec3(0, 40, 0));
  water->Tag = "Water";
  water->AddComponent<MeshFilter>()->SharedMesh = WaterPlane(512);
  auto waterMaterial = std::make_shared<Material>("water", Color::Bytes(60, 110, 150));
  waterMaterial->SetTransparent(0.8f);
  water->AddComponent<MeshRenderer>()->SetMaterial(waterMaterial);
  // The water starts hidden at a provisional height of 40; the engine keeps the pointer, through
  // which it can be moved and shown.
  water->SetActive(false);
  engine->Water = water;

  SceneObject* sun = Child(world, *root, "Sun");
  // Pitched 50 degrees down and turned 30 degrees to the left.
  sun->GetTransform().SetRotation(Euler(50, -30, 0));
  engine->Sun = sun->AddComponent<Light>();

  SkyGradient night;
  night.Top = Color::Bytes(8, 12, 30);
  night.Horizon = Color::Bytes(30, 40, 70);
  night.Ground = Color::Bytes(10, 12, 16);
  night.Stars = 1;
  night.SunDisc = 0;
  engine->NightSkybox = Material::MakeSky("sky_night", night);

  engine->TeeSign = Child(world, *root, "TeeSign");
  // These are looked up as text, so "Tee" must stay the same as the name in RegisterHoleTemplates.
  engine->TeeTemplate = "Tee";
  engine->BasketTemplate = "Basket";

  SceneObject* courseObject = Child(world, *root, "RealCourse");
  RealCourse* course = courseObject->AddComponent<RealCourse>();
  SetUpRealCourse(*course);
  engine->CurrentRealCourse = course;
  return root;
}
}  // namespace

void RegisterHoleTemplates() {
  Templates::Register("Tee", MakeTee);
  Templates::Register("HoleEngine", MakeHoleEngine);
}

SceneObject* AddHoleScene(World& world) {
  (void)world;  // the engine is made in the world being built, from its template
  RegisterHoleTemplates();
  return &HoleEngine::Instance()->Object();
}

}  // namespace kestrin

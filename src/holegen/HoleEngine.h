#pragma once
// Builds the hole that is played from its seed: spots, water, heights, ground layers, tree map,
// trees, grass, tee and basket objects, wind, sky and sun; and, while a disc flies, lends
// pooled tree colliders to the trees near it.
//
// Every build starts from a HoleRequest: BuildHole(request) builds at once; Init(request), then
// BuildStep until it returns false, builds one stage at a time (BuildHoleStaged does that in a
// routine with progress). Streaming follows every flyer's flight by itself.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Singleton.h"
#include "holegen/Basket.h"
#include "holegen/Biome.h"
#include "holegen/Grid.h"
#include "holegen/ObjectPool.h"
#include "holegen/RealCourse.h"
#include "holegen/Tee.h"
#include "holegen/TreeMapper.h"
#include "model/CourseRecords.h"
#include "platform/Event.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/Terrain.h"
#include "platform/WorkerPool.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace kestrin {

class Flyer;

// What to build. The hole record's HoleSeed is the build's seed (123456 builds in the lab);
// BuildHole replaces the record's tees and baskets with the played ones.
struct HoleRequest {
  kestrin::Hole Hole;
  int BiomeTypeId = -1;
  TeeLength Tee = TeeLength::White;
  BasketLength Basket = BasketLength::White;
  bool RealCourse = false;  // the fixed hole in place of a generated one

  // A generated hole from `seed` in the biome of type `biomeTypeId`, white tee and basket.
  static HoleRequest Generated(int seed, int biomeTypeId) {
    HoleRequest r;
    r.Hole.HoleSeed = seed;
    r.BiomeTypeId = biomeTypeId;
    return r;
  }
};

class HoleEngine : public Singleton<HoleEngine> {
 public:
  static constexpr const char* TemplateName = "HoleEngine";
  static constexpr int LabSeed = 123456;

  // Inputs, taken from the request by Init.
  int Seed = 0;
  Hole CurrentHole;
  int CurrentBiomeTypeId = -1;
  TeeLength CurrentTeeLength = TeeLength::White;
  BasketLength CurrentBasketLength = BasketLength::White;
  bool BuildRealCourse = false;  // Init takes it from the request, which defaults to a generated hole
  Handle<RealCourse> CurrentRealCourse;
  bool flat = false;

  // Scene references.
  Handle<SceneObject> Biomes;
  Handle<Biome> LabBiome;
  Handle<Terrain> HoleTerrain;
  Handle<SceneObject> Water;
  Handle<Light> Sun;
  std::shared_ptr<Material> NightSkybox;
  bool Night = false;
  std::string TeeTemplate = "Tee";
  std::string BasketTemplate = "Basket";
  Handle<SceneObject> TeeSign;
  Handle<TreeMapper> treeMapper;

  // Threads a build may use, the main thread among them; 0 means the cores, up to 8. The
  // result is the same to the bit whatever the count (see BuildWorkers).
  int BuildThreads = 0;

  // Sizes.
  int HeightMapSize = 513;
  int TerrainSize = 512;
  int TerrainHeight = 384;
  int AlphaMapSize = 512;
  int DetailMapSize = 512;
  float PixelMapError = 6;
  float BaseMapDistance = 1000;

  // Grass settings.
  DetailRenderMode DetailMode = DetailRenderMode::GrassBillboard;
  Color GrassHealthyColor = Color::White();
  Color GrassDryColor = Color::White();
  float WavingGrassStrength = 0.4f;
  float WavingGrassAmount = 0.2f;
  float WavingGrassSpeed = 0.4f;
  Color WavingGrassTint = Color::White();
  float DetailObjectDensity = 4;
  float DetailObjectDistance = 250;
  int DetailResolutionPerPatch = 8;

  // Outputs of BuildHole.
  Handle<Biome> CurrentBiome;
  bool WaterEnabled = false;
  TeeData redTee, whiteTee, blueTee, goldTee;
  BasketData redBasket, whiteBasket, blueBasket, goldBasket;
  std::vector<Handle<Tee>> Tees;
  std::vector<Handle<Basket>> Baskets;
  std::vector<float> htmap;  // [z * HeightMapSize + x]
  vec3 Wind{0, 0, 0};

  // Collider streaming.
  int Tree0ColliderPoolCount = 4, Tree1ColliderPoolCount = 4, Tree2ColliderPoolCount = 4;
  float treeGridUpdateRate = 2.4f;
  // Streaming is counted in flight steps (one a frame), not wall-clock time, so which trees a
  // throw can hit does not depend on the frame rate: 60 steps a second at 2.4 updates a
  // second is one update every 25 steps.
  int FlightStepsPerSecond = 60;

  // Takes the request's inputs, clears the last hole and sets up streaming; the first stage
  // runs next.
  void Init(const HoleRequest& request);
  // Init, then every stage.
  void BuildHole(const HoleRequest& request);
  // The stages of BuildHole, for a staged routine with a loading bar.
  static int BuildStageCount();
  static std::string BuildStageName(int stage);
  // Runs the next stage; false once every stage has run.
  bool BuildStep();
  int NextBuildStage() const { return nextStage; }
  // Init, then one stage at a time with a wait of `wait` seconds after each, telling
  // `onStage` the share done (0..1) and the name of the stage that comes next ("" at the end).
  // Start it on the component that shows the progress: StartRoutine(engine->BuildHoleStaged(...)).
  Routine BuildHoleStaged(HoleRequest request, std::function<void(float done, const std::string& next)> onStage,
                          double wait = 0.0001);

  // The biome of type `typeId` under Biomes; null for none.
  Biome* BiomeOfType(int typeId) const;

  float GetHeight(float x, float z) const;
  static vec3 ProjectPointOnPlane(vec3 planeNormal, vec3 planePoint, vec3 point);
  void RefreshSkybox();
  void RefreshSun();

  // Steps of the build (public for tests and figures).
  void CreateProtoTypes();
  void FillHeights(int tileX, int tileZ);
  void FillRealHeights();
  void FlattenArea(int centerX, int centerY, int r, bool checkWaterHeight);
  void Smooth();
  // The ground layers' weights in bands; `alongside` runs on this thread meanwhile.
  void FillAlphaMap(TerrainData& terrainData, const std::function<void()>& alongside = {});
  void FillTreeInstances();
  void FillRealTreeInstances();
  // How the tree cells plant. lot(cx, cz), a pure function of the cell's corner (asked from
  // the build's bands), gives the kind, None for no tree, or Drawn for a kind drawn after the
  // tests; fits(px, pz, h) tests the candidate's place (h the height sample under it).
  struct TreeRule {
    static constexpr int None = -1, Drawn = -2;
    std::function<int(float cx, float cz)> lot;
    std::function<bool(float px, float pz, float h)> fits;
  };
  void PlantTrees(float frequency, float spacing, const TreeRule& rule);
  void RegisterTrees();
  void FillDetailMap(Terrain& terrain, int tileX, int tileZ);

  // Streaming. A flyer's flight start makes its disc the one followed (the first update comes
  // at the next frame); its end stops the updates. FollowFlight and EndFlight are what those
  // events call; a scripted disc can be followed the same way.
  void FollowFlight(SceneObject& disc);
  // Ends the flight of `disc`; null ends whichever is followed.
  void EndFlight(const SceneObject* disc = nullptr);
  bool Flying() const { return flying; }
  SceneObject* DiscTransform() const { return discTransform.Get(); }
  void UpdateGrids();
  void RemoveOld(const std::vector<Grid::Value>& gridValues, GridEntityType type);
  void AddNew(const std::vector<Grid::Value>& gridValues);
  bool AddCollider(const Grid::Value& gridValue);
  void RemoveCollider(const Grid::Value& gridValue);
  int StreamingStepInterval() const;
  Grid* TreeGrid(int kind) { return grids[kind].get(); }
  const std::unordered_map<std::string, Grid::Value>& TreeObjectIndex(int kind) const { return objectIndex[kind]; }
  ObjectPool<Handle<SceneObject>>& ColliderPool(int kind) { return pools[kind]; }
  SceneObject* ColliderPoolObject(int kind) const { return poolObjects[kind].Get(); }

  // The tree map image as last generated (pixel (x, z), white = woods).
  std::shared_ptr<Texture> TreeMap() const;
  bool IsWoods(int x, int z) const;

  // The pool a build's pure bands run on, made for the current BuildThreads. Its workers only
  // ever compute arrays (and the tree grids) from arrays the main thread has finished and does
  // not touch until the band's Run returns: no scene object, terrain call, log line or shared
  // generator is used on them.
  WorkerPool& BuildWorkers();
  // band(first, last) over rows [0, rows) cut into bands by the row count alone, on the pool.
  void InBands(int rows, const std::function<void(int first, int last)>& band);

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct HoleEngineStages;
  void StageSpots();
  void StageHeights();
  void StageSurface();
  void StagePlacements();
  void StageTreeMap();
  void StageTrees();
  void StageGrass();
  void StageColliders();
  void StageWindAndSky();
  void Init();
  void SetUpStreaming();
  bool ReusePool(int kind, const std::string& templateName, int count);
  bool UsingRealCourse() const;
  RealCourse& Course() const;
  Biome& ActiveBiome() const;
  Terrain& TerrainOrThrow() const;
  float Steep01(float x, float z) const;  // steepness at world (x, z) / 90
  bool GentleForTrees(float x, float z) const;  // Steep01(x, z) < 0.4

  int nextStage = 0;
  Random R;
  std::unique_ptr<WorkerPool> workers;
  // The grass stage's storage, kept from hole to hole: the layers the terrain handed back last
  // time, and each column's growing cells.
  std::vector<std::vector<int32_t>> grassLayers;
  std::vector<int32_t> grassCells;
  std::array<std::unique_ptr<Grid>, 3> grids;
  std::array<std::unordered_map<std::string, Grid::Value>, 3> objectIndex;
  std::array<ObjectPool<Handle<SceneObject>>, 3> pools{
      ObjectPool<Handle<SceneObject>>([] { return Handle<SceneObject>(); }),
      ObjectPool<Handle<SceneObject>>([] { return Handle<SceneObject>(); }),
      ObjectPool<Handle<SceneObject>>([] { return Handle<SceneObject>(); })};
  std::array<Handle<SceneObject>, 3> poolObjects;
  std::vector<float> alphaStore;  // the last ground weights' storage, between the stages
  // What each pool was made from, so the next hole of the same trees takes it over.
  std::array<std::string, 3> poolTemplates;
  std::array<vec3, 3> poolScales{Vec3::One, Vec3::One, Vec3::One};
  bool flying = false;
  Handle<SceneObject> discTransform;
  bool streamingFlight = false;
  int flightSteps = 0;
  EventToken flightStarted = 0, flightEnded = 0;
};

}  // namespace kestrin

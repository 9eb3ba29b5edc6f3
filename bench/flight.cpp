// Speed of the flight: one integration step, the flight line's rebuild, the step preview, and
// a whole collision-probed flight over a full-size terrain with a few trees.
#include <benchmark/benchmark.h>

#include <memory>

#include "flight/Disc.h"
#include "flight/Flight.h"
#include "flight/FlightLine.h"
#include "flight/FlightManager.h"
#include "flight/Flyer.h"
#include "flight/StepFlyer.h"
#include "flight/Throw.h"
#include "platform/Noise.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "scene/FlightTemplates.h"

namespace kestrin {
namespace {

// Makes a new object with the same figures on each call, so the benchmarks fly equal discs without
// sharing one.
std::shared_ptr<DiscData> Driver() {
  auto d = std::make_shared<DiscData>();
  d->Speed = 13;
  d->Glide = 2;
  d->Turn = 0;
  d->Fade = 2;
  d->Weight = 174;
  d->Condition = 1;
  d->PlasticStabilityModifier = 1;
  d->PlasticDistanceModifier = 0.42f;
  d->BaseColor = vec4(0.9f, 0.3f, 0.1f, 1);
  return d;
}

// The setup shared by the benchmarks without terrain: a throw, its disc and a posed hand in a
// freshly reset world. The world owns the objects and this struct deletes nothing, so the pointers
// must not be used after the World::Reset() that ends each benchmark.
struct Thrower {
  Throw* thrower;
  Disc* disc;
  SceneObject* hand;
  Thrower() {
    World& w = World::Get();
    w.Reset();
    thrower = w.CreateObject("Thrower")->AddComponent<Throw>();
    disc = w.CreateObject("DiscHolder")->AddComponent<Disc>();
    disc->DiscData = Driver();
    thrower->Disc = disc;
    hand = w.CreateObject("Hand");
    hand->GetTransform().SetPositionAndRotation({0, 1.4f, 0}, Euler(-3, 0, 10));
  }
};

// Times single calls of FlightManager::Fly on one Flight that carries its state from each
// iteration to the next.
void BM_FlightStep(benchmark::State& state) {
  Thrower t;
  Flight flight;
  flight.Disc = t.disc;
  int n = 0;
  for (auto _ : state) {
    // Launches again at iterations 0, 300, 600 and so on, so the figure covers the same stretch of
    // flight however many iterations are run. The cost of the relaunch is timed too, but spread
    // over 300 steps.
    if (n++ % 300 == 0) {
      flight.Velocity = vec3(0, 0, 55);
      flight.NextTransform()->SetPositionAndRotation(Vec3::Zero, Euler(-3, 0, 10));
    }
    FlightManager::Fly(flight);
    benchmark::DoNotOptimize(flight.Velocity);
  }
  World::Get().Reset();
}
// Runs the benchmark nine times and reports only the aggregates, such as mean and median, which a
// single disturbed run sways less.
BENCHMARK(BM_FlightStep)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FlightLineUpdate(benchmark::State& state) {
  Thrower t;
  auto* line = t.hand->AddComponent<FlightLine>();
  // Called by hand, because no frame loop runs here to do it.
  line->Start();
  line->CurrentThrow = t.thrower;
  line->Hand = t.hand;
  for (auto _ : state) {
    line->UpdateLine();  // 300 points: 298 steps and the ribbon mesh
    // Inside the timed loop, so the figure includes the end of the frame as well as the rebuild.
    World::Get().EndFrame();
    benchmark::DoNotOptimize(line->mesh->Vertices.data());
  }
  World::Get().Reset();
}
BENCHMARK(BM_FlightLineUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_StepFlyer200(benchmark::State& state) {
  Thrower t;
  auto* marker = World::Get().CreateObject("Marker")->AddComponent<StepFlyer>();
  marker->CurrentThrow = t.thrower;
  marker->throwingPoint = t.hand;
  for (auto _ : state) {
    // The number of steps comes from MaxSteps, not from the 200 in the benchmark's name; if the
    // constant changes, the name no longer fits.
    marker->Fly(StepFlyer::MaxSteps);
    World::Get().EndFrame();
    benchmark::DoNotOptimize(marker->GetTransform().Position());
  }
  World::Get().Reset();
}
BENCHMARK(BM_StepFlyer200)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// 513 x 513 rolling terrain, one unit per sample, and eight trees along the throw.
void BuildCourse() {
  // Empties the world first, so pointers from before this call must not be kept. The templates are
  // registered ahead of the Instantiate calls, here and in the benchmark, that ask for them by
  // name.
  World& w = World::Get();
  w.Reset();
  RegisterFlightTemplates();
  auto data = std::make_shared<HeightfieldData>();
  // 513 samples have 512 gaps between them, which over a size of 512 gives one unit per sample.
  // Heights are stored row by row with x running fastest: x 2, z 1 is at index 515.
  data->Resolution = 513;
  data->Size = vec3(512, 60, 512);
  data->Heights.resize(513 * 513);
  for (int z = 0; z < 513; ++z)
    for (int x = 0; x < 513; ++x) data->Heights[z * 513 + x] = 0.5f * PerlinNoise(x * 0.01f, z * 0.01f);
  SceneObject* terrain = w.CreateObject("Terrain");
  terrain->Tag = "Ground";
  terrain->AddComponent<HeightfieldCollider>(data);
  const char* kinds[3] = {"Tree0Collider", "Tree1Collider", "Tree2Collider"};
  for (int i = 0; i < 8; ++i) {
    SceneObject* tree = Templates::Instantiate(kinds[i % 3]);
    tree->GetTransform().SetPosition({(i % 2 ? 4.0f : -4.0f), 0, 120 + 25.0f * i});
  }
  // Done once everything is placed, ahead of the raycast the benchmark makes next.
  Physics::SyncTransforms();
}

// Each iteration is a whole flight: a new disc is made, flown in steps of a sixtieth of a second
// until it stops, and destroyed. Making and destroying the disc are part of the time.
void BM_WholeFlightOverTerrain(benchmark::State& state) {
  BuildCourse();
  World& w = World::Get();
  auto* thrower = w.CreateObject("Thrower")->AddComponent<Throw>();
  thrower->Wind = vec3(0.5f, 0, -0.5f);
  RaycastHit ground;
  // Finds the ground under the launch point once, outside the timed loop, because the terrain
  // stays the same for all flights.
  Physics::Raycast({256, 500, 100}, Vec3::Down, ground);
  int64_t frames = 0, flights = 0;
  for (auto _ : state) {
    SceneObject* o = Templates::Instantiate("Disc");
    o->GetComponent<Disc>()->DiscData = Driver();
    o->GetTransform().SetPositionAndRotation(ground.Point + vec3(0, 1.5f, 0), Euler(-4, 0, 8));
    auto* flyer = o->GetComponent<Flyer>();
    flyer->CurrentThrow = thrower;
    flyer->Fly();
    // The limit keeps a disc that does not stop from hanging the benchmark. It counts frames over
    // all flights, so unused ones carry over: after two flights of 700 frames the third may run to
    // a total of 15000, which is 13600 of its own.
    while (flyer->Flying && frames < (flights + 1) * 5000) {
      flyer->Tick(1.0f / 60.0f);
      Physics::SyncTransforms();
      ++frames;
    }
    w.Destroy(o);
    // Ends the frame after Destroy and before the next disc is made, so that old discs do not pile
    // up over the iterations.
    w.EndFrame();
    ++flights;
  }
  // An average over all the flights; the test avoids dividing by zero when none was flown.
  state.counters["frames_per_flight"] = flights ? static_cast<double>(frames) / static_cast<double>(flights) : 0;
  w.Reset();
}
BENCHMARK(BM_WholeFlightOverTerrain)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kestrin

// Expands to the program's main function, so it has to stand outside the namespaces.
BENCHMARK_MAIN();

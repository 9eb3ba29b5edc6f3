// What the widget tree costs the CPU each frame on a menu-sized screen: building the draw
// lists (layout, group opacity, text shaping), and one pointer hit test. The ratio of the two
// says how much of the frame the interface takes beside the pointer handling.
//   build/bench/bench_ui_frame --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <string>

#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiDrawer.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"

using namespace kestrin;

namespace {
// Six panels of eight labelled buttons and two sliders, and a list of 40 rows: about the
// play menu with its shop page open.
void BuildMenu() {
  World& w = World::Get();
  w.Reset();
  auto* canvas = w.CreateObject("Canvas")->AddComponent<UiCanvas>();
  auto child = [&](SceneObject* p) { return w.CreateObject("w", &p->GetTransform()); };
  for (int p = 0; p < 6; ++p) {
    auto* panel = child(&canvas->Object())->AddComponent<UiPanel>();
    panel->Place({0, 0}, {200, 700}, {10 + 210.0f * p, 10}, {0, 0});
    for (int b = 0; b < 8; ++b) {
      auto* button = child(&panel->Object())->AddComponent<UiButton>();
      button->Place({0, 0}, {180, 60}, {10, 10 + 70.0f * b}, {0, 0});
      button->Label = "Button " + std::to_string(b);
      auto* text = child(&button->Object())->AddComponent<UiText>();
      text->Stretch(4);
      text->Value = "Price 120";
      text->FontSize = 18;
    }
    for (int s = 0; s < 2; ++s)
      child(&panel->Object())->AddComponent<UiSlider>()->Place({0, 0}, {180, 30}, {10, 600 + 40.0f * s}, {0, 0});
  }
  auto* list = child(&canvas->Object())->AddComponent<UiScrollView>();
  list->Place({1, 0}, {400, 600}, {-10, 10}, {1, 0});
  for (int r = 0; r < 40; ++r) {
    auto* row = child(&list->Object())->AddComponent<UiPanel>();
    row->Place({0, 0}, {0, 90});
    auto* name = child(&row->Object())->AddComponent<UiText>();
    name->Stretch(8);
    name->Value = "Disc " + std::to_string(r) + " - Driver 12 / 5 / -1 / 3";
  }
}

void BM_UiDrawLists(benchmark::State& state) {
  BuildMenu();
  UiDrawer::InitHeadless();
  for (auto _ : state) benchmark::DoNotOptimize(UiDrawer::BuildFrame(1280, 720));
}
BENCHMARK(BM_UiDrawLists)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_UiHitTest(benchmark::State& state) {
  BuildMenu();
  for (auto _ : state) benchmark::DoNotOptimize(Ui::SelectableAt({640, 360}));
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();

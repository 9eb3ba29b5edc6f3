/*
 * Plays a recorded throw back on a copy of the disc while the thrown one is hidden. Open stores
 * the samples and makes the copy, StartReplay then runs the Replay coroutine, which places the
 * copy through UpdateReplay once a frame, and Close undoes it all. ReplayDisc doubles as the open
 * flag, so StartReplay does nothing before Open.
 */
#include "holeplay/HoleReplay.h"

#include <algorithm>
#include <cstdio>

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/ModelCopy.h"
#include "platform/ui/UiText.h"

namespace kestrin {

namespace {
constexpr double kTicksPerSecond = 1e7;
}

std::string HoleReplay::SecondsText(int64_t ticks) {
  char text[32];
  // The 5 is a minimum width, so longer times just grow: 1234567890 ticks give "123.46".
  std::snprintf(text, sizeof text, "%05.2f", static_cast<double>(ticks) / kTicksPerSecond);
  return text;
}

bool HoleReplay::Open(SceneObject* thrownDisc, const std::vector<ReplayEvent>& events) {
  if (IsOpen() || !thrownDisc || thrownDisc->IsDestroyed() || events.size() < 2) return false;
  samples = events;
  thrown = thrownDisc;
  SceneObject* copy = CopyModel(*thrownDisc, Object().GetWorld());
  copy->Name = "ReplayDisc";
  copy->GetTransform().SetPositionAndRotation(samples.front().DiscPosition, samples.front().DiscRotation);
  ReplayDisc = copy;
  SetModelVisible(*thrownDisc, false);
  ReplaySteps = static_cast<int>(samples.size());
  // Replay counts its ticks from 0, so the last sample's tick is also the whole running time.
  ReplayLength = samples.back().Ticks;
  return true;
}

void HoleReplay::StartReplay() {
  if (!IsOpen() || IsPlaying()) return;
  playing = StartRoutine(Replay());
}

void HoleReplay::Close() {
  playing.Stop();
  if (SceneObject* copy = ReplayDisc.Get()) Object().GetWorld().Destroy(copy);
  ReplayDisc.Reset();
  if (SceneObject* disc = thrown.Get()) SetModelVisible(*disc, true);
  thrown.Reset();
}

// Without this, a component destroyed while open would leave the copy in the world and the thrown
// disc hidden.
void HoleReplay::OnDestroy() { Close(); }

void HoleReplay::UpdateReplay(int step, float stepPercent) {
  SceneObject* copy = ReplayDisc.Get();
  if (!copy || step < 0 || step >= ReplaySteps - 1) return;
  float t = std::clamp(stepPercent, 0.0f, 1.0f);
  const ReplayEvent& a = samples[static_cast<size_t>(step)];
  const ReplayEvent& b = samples[static_cast<size_t>(step) + 1];
  copy->GetTransform().SetPositionAndRotation(Lerp(a.DiscPosition, b.DiscPosition, t),
                                              Slerp(a.DiscRotation, b.DiscRotation, t));
}

Routine HoleReplay::Replay() {
  int64_t tick = 0;
  int64_t start = WallClock::Ticks();
  if (UiText* t = ReplayLengthText.Get()) t->Value = "Length " + SecondsText(ReplayLength);
  co_await Seconds(0.0001);
  int step = 0;
  while (true) {
    if (tick >= ReplayLength) {
      // Blends fully into the last sample, even if the steps lagged: with 5 samples, step 3 at 1.0
      // is sample 4.
      UpdateReplay(ReplaySteps - 2, 1.0f);
      co_return;
    }
    tick = std::min(WallClock::Ticks() - start, ReplayLength);
    if (step < ReplaySteps - 1 && tick >= samples[static_cast<size_t>(step) + 1].Ticks) ++step;
    // The last step is reached only once tick equals ReplayLength, so the next pass returns and
    // skipping the frame wait cannot spin.
    if (step >= ReplaySteps - 1) continue;  // on the last sample: rest there in this frame
    int64_t from = samples[static_cast<size_t>(step)].Ticks;
    int64_t to = samples[static_cast<size_t>(step) + 1].Ticks;
    // Between samples at 100 and 200, tick 150 gives 0.5. A lagging step gives more than 1 (tick
    // 350 gives 2.5), which UpdateReplay clamps. Equal ticks would divide by zero.
    float fraction =
        to == from ? 0.0f : static_cast<float>(static_cast<double>(tick - from) / static_cast<double>(to - from));
    UpdateReplay(step, fraction);
    if (UiText* t = ReplayTicksText.Get()) t->Value = SecondsText(tick);
    co_await NextFrame();
  }
}

}  // namespace kestrin

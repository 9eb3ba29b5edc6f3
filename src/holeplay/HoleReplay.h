#pragma once
// Watching a throw again: a copy of the thrown disc's model (no flyer runs on it) retraces the
// recorded samples on wall-clock time, at most one sample further per frame, so slow frames lag
// and catch up at the end. The hole session opens and closes it and frames it with its cameras.
#include <cstdint>
#include <string>
#include <vector>

#include "flight/ReplayEvent.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace kestrin {

class UiText;

class HoleReplay : public Component {
 public:
  Handle<SceneObject> ReplayDisc;
  int ReplaySteps = 0;
  int64_t ReplayLength = 0;
  Handle<UiText> ReplayLengthText;
  Handle<UiText> ReplayTicksText;

  // Opens only for a live thrown disc with at least two samples, and only when no replay is
  // open; false otherwise (nothing changes).
  bool Open(SceneObject* thrownDisc, const std::vector<ReplayEvent>& events);
  bool IsOpen() const { return ReplayDisc.Get() != nullptr; }
  bool IsPlaying() const { return playing.IsRunning(); }
  void StartReplay();
  // Stops at once, removes the copy and shows the thrown disc again (when it still exists).
  void Close();
  // Places the copy between samples `step` and `step` + 1; other steps do nothing.
  void UpdateReplay(int step, float stepPercent);

  // Seconds with two integer and two fractional digits: 4.5 s is "04.50".
  static std::string SecondsText(int64_t ticks);

 protected:
  void OnDestroy() override;

 private:
  Routine Replay();
  std::vector<ReplayEvent> samples;
  Handle<SceneObject> thrown;
  RoutineHandle playing;
};

}  // namespace kestrin

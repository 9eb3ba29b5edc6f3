#pragma once
// Plays a replay file through the open hole session, as its player did: the same disc,
// settings, pose and meter or swipe values go into each throw, released by the session's own
// throw, and each throw's rest is checked, bit for bit, against the recorded one. `Paced`
// waits for each release's recorded frame, so a window shows the hole as it was played; without
// it the throws follow one another at once.
//
// Each checked throw is one JSON line on `Out`; the hole's end (or the first throw that differs,
// or an input the game cannot make) is a last line.
#include <cstdint>
#include <cstdio>
#include <string>

#include "holeplay/ReplayFile.h"
#include "platform/Component.h"

namespace kestrin {

class ReplayRunner : public Component {
 public:
  ReplayFile Replay;
  bool Paced = false;
  int DwellFrames = 0;  // frames to rest on each throw's results before the next setup
  std::FILE* Out = stdout;
  bool QuitWhenDone = true;

  bool Done() const { return done; }
  bool Reproduced() const { return done && failure.empty(); }
  // 0 when none differed; else the 1-based throw.
  int DifferingThrow() const { return differing; }
  const std::string& Failure() const { return failure; }
  int PlayedThrows() const { return played; }

  void Update() override;

 private:
  bool Release(const ReplayThrow& t);
  void Check(const ReplayThrow& t, bool holed);
  void Fail(int throwNumber, const std::string& why);
  void Finish();

  bool started = false, waiting = false, done = false;
  size_t next = 0;
  int played = 0;
  int differing = 0;
  int64_t startFrame = 0;
  int dwell = 0;
  std::string failure;
};

}  // namespace kestrin

#pragma once
// Records the open hole as a replay file: it starts at the hole's first throw setup from the
// tee, takes each throw's inputs as the throw leaves the hand and its rest once it has settled,
// and when the hole is holed writes the file named by `RecordTo` and, for the game, keeps it in
// the data folder's replays/ (the last holes and the best ones). A hole that is quit, resumed
// from a stored lie, or the lab's is not recorded.
#include <filesystem>
#include <optional>

#include "holeplay/ReplayFile.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Handle.h"

namespace kestrin {

class HoleManager;

class ReplayRecorder : public Component {
 public:
  std::filesystem::path RecordTo;  // also write here (--record FILE)
  bool KeepInDataFolder = false;
  int KeepLast = 20, KeepBest = 20;
  // Raised with each finished recording (after the files are written).
  Event<const ReplayFile&> OnRecorded;

  const std::optional<ReplayFile>& LastRecording() const { return last; }
  // The folder the game keeps replays in.
  static std::filesystem::path Folder();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Entered(int state);
  void Releasing();
  ReplayThrow Capture(ReplayInput input) const;
  void Finish();
  void Keep(const ReplayFile& file);

  Handle<HoleManager> sessionRef;
  EventToken stateToken = 0, releaseToken = 0;
  bool subscribed = false;
  bool recording = false;
  int64_t startFrame = 0;
  int lastMeterState = -1;
  std::vector<int64_t> meterFrames;
  vec2 swipeStart{0}, swipeEnd{0};
  ReplayFile file;
  std::optional<ReplayThrow> pending;
  std::optional<ReplayFile> last;
};

// The thrower's figure from its root to the hand, root first; empty without a thrower.
class Player;
class Transform;
std::vector<Transform*> ThrowerChain(Player& player);

}  // namespace kestrin

#pragma once
// A whole played hole as a small versioned file: the hole (its code), the player's attributes
// and, for every throw, what the player put into it - the disc, the settings, the thrower's pose
// (the aim, tilt, angle and lean as they stood), the meter values or the swipe, the frames each
// arrived in - and where it came to rest. Playing the inputs again through the hole session must
// land every throw on the same bits; the recorded landings are what a replay is checked against.
//
// The file is compact JSON; Read refuses, with the reason, a file that is cut short or damaged,
// of another format or version, or that claims inputs the game cannot make.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "flight/ThrowSettings.h"
#include "holegen/HoleCode.h"
#include "persistence/EquipmentRecords.h"
#include "platform/Math.h"

namespace kestrin {

struct ReplayPose {
  vec3 Position{0};
  quat Rotation{1, 0, 0, 0};
  bool operator==(const ReplayPose&) const = default;
};

enum class ReplayInput { Meter, Swipe, TapIn };

struct ReplayThrow {
  int64_t Frame = 0;  // frames since the hole's first throw setup, at the release
  DiscData Disc;
  ThrowScale Scale = ThrowScale::Drive;
  ThrowType Type = ThrowType::Backhand;
  ThrowPace Pace = ThrowPace::Power;
  ReplayInput Input = ReplayInput::Meter;
  float MeterPower = 0, MeterAccuracy = 0;
  std::vector<int64_t> MeterFrames;  // the meter's presses
  float SwipeModifier = 0, SwipeHorizontal = 0;
  vec2 SwipeStart{0}, SwipeEnd{0};
  // The thrower's figure from its root down to the hand, local poses, before the release.
  std::vector<ReplayPose> Pose;
  // What came of it: where the disc rests, the hole's throws so far, "fairway", "ob", "basket",
  // "tap-in".
  vec3 Landing{0};
  int ThrowsAfter = 0;
  std::string Result;
};

struct ReplayFile {
  static constexpr int Version = 1;
  static constexpr int MaxThrows = 30;
  static constexpr uintmax_t MaxBytes = 1 << 20;

  HoleCode Hole;
  int Power = 0, Accuracy = 0, Putting = 0, Handedness = 0;
  std::vector<ReplayThrow> Throws;
  int Score() const { return Throws.empty() ? 0 : Throws.back().ThrowsAfter; }

  std::string Text() const;
  // Throws ReplayError saying what is wrong.
  static ReplayFile Parse(const std::string& text);
  static ReplayFile Read(const std::filesystem::path& file);
  // Written whole to a neighbour first, then renamed over `file`.
  void Write(const std::filesystem::path& file) const;
};

class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

const char* ToString(ReplayInput input);

}  // namespace kestrin

#pragma once
// The three records two devices exchange in a match. Each lists its members once, in wire
// order, through Fields(f): the encoder writes them in that order and the decoder reads them
// by name, so the wire order and the record can never drift apart.
#include <cstdint>

namespace kestrin {

// The settings of the next hole (kind 'G').
struct KestrinGameSettingsData {
  int32_t Seed = -1;
  int32_t BiomeTypeId = -1;  // -1: random
  int32_t CurrentTeeIndex = 1;
  int32_t CurrentBasketIndex = 1;

  template <typename F>
  void Fields(F&& f) {
    f("Seed", Seed);
    f("BiomeTypeId", BiomeTypeId);
    f("CurrentTeeIndex", CurrentTeeIndex);
    f("CurrentBasketIndex", CurrentBasketIndex);
  }
  bool operator==(const KestrinGameSettingsData&) const = default;
};

// One player's state in the match (kind 'P').
struct KestrinParticipantData {
  int32_t ParticipantNumber = 1;
  bool ReadyForNewHole = false;  // carried, never acted on
  bool ReadyToPlay = false;
  bool HoleCompleted = false;
  bool ReadyToEndHole = false;
  bool HasLeft = false;
  int32_t Throws = 0;
  float X = 0, Y = 0, Z = 0;

  // Clears the hole's flags, throws and position; keeps the number.
  void ResetHoleData() {
    const int32_t number = ParticipantNumber;
    *this = KestrinParticipantData{};
    ParticipantNumber = number;
  }

  template <typename F>
  void Fields(F&& f) {
    f("ParticipantNumber", ParticipantNumber);
    f("ReadyForNewHole", ReadyForNewHole);
    f("ReadyToPlay", ReadyToPlay);
    f("HoleCompleted", HoleCompleted);
    f("ReadyToEndHole", ReadyToEndHole);
    f("HasLeft", HasLeft);
    f("Throws", Throws);
    f("X", X);
    f("Y", Y);
    f("Z", Z);
  }
  bool operator==(const KestrinParticipantData&) const = default;
};

// A request to the other side (kind 'R').
struct KestrinRequestData {
  static constexpr int32_t SendGameSettings = 0;
  static constexpr int32_t SendParticipant = 1;
  int32_t RequestType = SendGameSettings;

  template <typename F>
  void Fields(F&& f) {
    f("RequestType", RequestType);
  }
  bool operator==(const KestrinRequestData&) const = default;
};

}  // namespace kestrin

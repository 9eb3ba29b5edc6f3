#pragma once
// Molds, plastics and discs as the queries return them.
#include <cstdint>
#include <string>

#include "platform/Math.h"

namespace kestrin {

enum class MoldType : int32_t { Putter = 0, Midrange = 1, Fairway = 2, Driver = 3 };

// A disc design with its four flight numbers.
class MoldData {
 public:
  int MoldId = 0;
  std::string MoldName;
  std::string MoldDescription;
  int MoldTypeId = 0;  // MoldType
  std::string MoldType;
  int Speed = 0;
  int Glide = 0;
  int Turn = 0;
  int Fade = 0;
  int ManufacturerId = 0;
  std::string ManufacturerName;
  int BaseValue = 0;
  int UnlockLevel = 0;

  // The ranges the flight numbers are normalised over.
  int speedMin = 1, speedMax = 15;
  int glideMin = 1, glideMax = 7;
  int turnMin = -5, turnMax = 1;
  int fadeMin = 0, fadeMax = 5;

  virtual ~MoldData() = default;

  float SpeedNormalized() const;
  float GlideNormalized() const;
  float TurnNormalized() const;
  float FadeNormalized() const;
  float Lift() const;
  float Drag() const;

  virtual std::string ToString() const { return MoldName; }
};

class PlasticTypeData {
 public:
  int PlasticTypeId = 0;
  std::string PlasticType;
  float ValueModifier = 0;
  float StabilityModifier = 0;
  float WearModifier = 0;
  float DistanceModifier = 0;
  int UnlockLevel = 0;
  // Chance weight in the shop's draw; computed, never stored.
  float ProShopWeight = 0;
};

// One physical disc: its mold's numbers plus plastic, weight, colour and wear.
class DiscData : public MoldData {
 public:
  int DiscId = 0;  // -1 for a disc not yet stored
  int PlayerDiscId = 0;
  float Weight = 0;            // grams
  vec4 BaseColor{0, 0, 0, 0};  // RGBA, 0..1
  float Condition = 0;         // 1 new, 0 broken
  std::string Description;
  int PlasticTypeId = 0;
  std::string PlasticType;
  float PlasticValueModifier = 0;
  float PlasticStabilityModifier = 0;
  float PlasticWearModifier = 0;
  float PlasticDistanceModifier = 0;
  bool Favorite = false;

  // Shop price in coins.
  int Value() const;

  // "170g Quillmoor Base Ricochet".
  std::string ToString() const override;
};

}  // namespace kestrin

/*
 * Checks that camera presets survive the trip from JSON text to CameraView, and that a faulty
 * entry is refused with a message that locates the fault. Both tests start from the complete entry
 * OneView builds, so in the second the only fault is the one the case puts in.
 */
#include "cameras/CameraPresetTable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kestrin {
namespace {

using json = nlohmann::json;

// Returns a new object on each call, so spoiling one leaves the next case intact. Whole and
// fractional numbers are mixed, and both must be accepted for float fields.
json OneView() {
  return {{"Distance", 1},         {"Height", 0.2},          {"Offset", 0},
          {"Tilt", 0.16},          {"FixedVertical", false}, {"FixedPosition", false},
          {"FixedRotation", true}, {"SlerpPosition", false}, {"SlerpRotation", true},
          {"SlerpPositionSpeed", 12}, {"SlerpRotationSpeed", 12}, {"CheckGroundCollisions", false}};
}

TEST(CameraPresetTableTest, APresetTakesEveryValueOfItsEntry) {
  json doc = {{"Presets", {{"PreThrowCameraPreset", OneView()}}}};
  CameraPresetTable t = CameraPresetTable::Parse(doc.dump(), "c.json");
  const CameraView& v = t.View("PreThrowCameraPreset");
  EXPECT_FLOAT_EQ(v.Height, 0.2f);
  EXPECT_FLOAT_EQ(v.SlerpPositionSpeed, 12);
  EXPECT_FALSE(v.SlerpPosition);
  EXPECT_FALSE(v.CheckGroundCollisions);
  EXPECT_THROW(t.View("TeeCameraPreset"), std::runtime_error);
}

TEST(CameraPresetTableTest, EachFaultNamesThePresetAndTheField) {
  struct Case {
    // A plain function pointer suffices because the lambdas capture nothing.
    void (*spoil)(json&);
    const char* message;
  } cases[] = {
      {[](json& v) { v.erase("Tilt"); }, "c.json.Presets.X.Tilt: missing"},
      {[](json& v) { v["Tlit"] = 1; }, "c.json.Presets.X.Tlit: no such field"},
      {[](json& v) { v["FixedRotation"] = 1; }, "c.json.Presets.X.FixedRotation: expected true or false"},
      {[](json& v) { v["Distance"] = "far"; }, "c.json.Presets.X.Distance: expected a number"},
  };
  for (const Case& c : cases) {
    json view = OneView();
    c.spoil(view);
    try {
      CameraPresetTable::Parse(json{{"Presets", {{"X", view}}}}.dump(), "c.json");
      // Reached only when Parse did not throw; without it an accepted fault would pass unnoticed.
      ADD_FAILURE() << c.message << ": accepted";
    } catch (const std::runtime_error& e) {
      // Looks for a substring, so the exception may carry more text around the message.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace kestrin

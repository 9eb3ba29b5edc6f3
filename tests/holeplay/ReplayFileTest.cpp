// A replay file reads back exactly what was written, floats to the bit, and refuses - saying
// why - a file that is cut short, of another format or version, or that claims inputs the
// game cannot make.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "holeplay/ReplayFile.h"

using namespace kestrin;
using nlohmann::json;

namespace {

// Builds one throw whose frames follow from its count: after 1 gives frame 100 with presses at 70,
// 80 and 99, in order and before the release. Rising counts therefore give rising frames, which
// Parse demands.
ReplayThrow MeterThrow(float power, float accuracy, vec3 landing, int after, const char* result) {
  ReplayThrow t;
  t.Frame = 100 * after;
  t.Disc.MoldName = "Fling";
  t.Disc.MoldTypeId = 2;
  t.Disc.Speed = 7, t.Disc.Glide = 5, t.Disc.Turn = -1, t.Disc.Fade = 1;
  t.Disc.Weight = 172.5f;
  t.Disc.Condition = 0.97000003f;
  t.Disc.PlasticStabilityModifier = 1.1f, t.Disc.PlasticWearModifier = 0.8f, t.Disc.PlasticDistanceModifier = 0.45f;
  t.Disc.BaseColor = vec4(0.2f, 0.8f, 0.2f, 1);
  t.Input = ReplayInput::Meter;
  t.MeterPower = power, t.MeterAccuracy = accuracy;
  t.MeterFrames = {t.Frame - 30, t.Frame - 20, t.Frame - 1};
  // Three pairs of position and rotation. The hand-typed rotations are normalized because Parse
  // refuses a quaternion that is not of unit length.
  t.Pose = {{vec3(225.0f, 145.52307f, 208.0f), Normalize(quat(0.969f, 0, 0.247f, 0))},
            {vec3(0.28f, 1.35f, 0), Normalize(quat(0.998f, -0.061f, 0.0092f, 0.0092f))},
            {vec3(0, 0, 0.6f), quat(1, 0, 0, 0)}};
  t.Landing = landing;
  t.ThrowsAfter = after;
  t.Result = result;
  return t;
}

// A whole hole of four throws that uses each kind of input. The counts run 1, 3, 4, 5: the
// out-of-bounds throw adds a penalty to itself, so four throws score 5.
ReplayFile Sample() {
  ReplayFile f;
  f.Hole.Seed = 4242;
  f.Hole.BiomeTypeId = 2;
  f.Power = 12, f.Accuracy = 3, f.Putting = 7, f.Handedness = 1;
  f.Throws.push_back(MeterThrow(0.96000001f, 0.4017f, vec3(228.22049f, 147.743454f, 213.155823f), 1, "fairway"));
  ReplayThrow ob = MeterThrow(0.1f, 0.39999998f, vec3(1e-7f, -3.5f, 511.99997f), 3, "ob");
  f.Throws.push_back(ob);
  ReplayThrow swipe = MeterThrow(0, 0, vec3(289.67221f, 141.43732f, 321.99512f), 4, "fairway");
  swipe.Input = ReplayInput::Swipe;
  // MeterThrow filled in the presses; a swipe has none, so they are taken out again.
  swipe.MeterFrames.clear();
  swipe.SwipeModifier = 0.30900002f, swipe.SwipeHorizontal = -0.125f;
  // The stroke rises from 100 to 480. An end below the start would be refused as a swipe that
  // releases no throw.
  swipe.SwipeStart = vec2(640, 100), swipe.SwipeEnd = vec2(652.5f, 480);
  f.Throws.push_back(swipe);
  ReplayThrow tap = MeterThrow(0, 0, vec3(290, 141.55f, 322), 5, "tap-in");
  tap.Input = ReplayInput::TapIn;
  tap.MeterFrames.clear();
  f.Throws.push_back(tap);
  return f;
}

// Compares the stored bytes, not the values: == would take 0 and -0 as equal and would call a NaN
// different from itself.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Gives the reason Parse refuses a text, or a marker that matches none of the expected reasons. An
// exception of another type is not caught and fails the test.
std::string Refusal(const std::string& text) {
  try {
    ReplayFile::Parse(text);
  } catch (const ReplayError& e) {
    return e.what();
  }
  return "<accepted>";
}

}  // namespace

TEST(ReplayFile, ReadsBackToTheBit) {
  const ReplayFile f = Sample();
  const ReplayFile back = ReplayFile::Parse(f.Text());
  EXPECT_EQ(back.Hole, f.Hole);
  EXPECT_EQ(back.Power, 12);
  EXPECT_EQ(back.Handedness, 1);
  ASSERT_EQ(back.Throws.size(), f.Throws.size());
  for (size_t i = 0; i < f.Throws.size(); ++i) {
    const ReplayThrow &a = f.Throws[i], &b = back.Throws[i];
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(SameBits(a.Landing[k], b.Landing[k])) << i << " " << k;
    EXPECT_TRUE(SameBits(a.MeterPower, b.MeterPower));
    EXPECT_TRUE(SameBits(a.MeterAccuracy, b.MeterAccuracy));
    EXPECT_TRUE(SameBits(a.SwipeModifier, b.SwipeModifier));
    EXPECT_TRUE(SameBits(a.Disc.Condition, b.Disc.Condition));
    EXPECT_TRUE(SameBits(a.Disc.Weight, b.Disc.Weight));
    EXPECT_EQ(a.Pose, b.Pose);
    EXPECT_EQ(a.MeterFrames, b.MeterFrames);
    EXPECT_EQ(a.Input, b.Input);
    EXPECT_EQ(a.Result, b.Result);
  }
  // The count after the last throw, 5, and not the number of throws, 4.
  EXPECT_EQ(back.Score(), 5);
  // Writing the read file again must give the same text, which also covers the fields not compared
  // one by one above.
  EXPECT_EQ(back.Text(), f.Text());
}

TEST(ReplayFile, RefusesWhatTheGameCannotPlay) {
  const std::string good = Sample().Text();
  using Edit = std::function<void(json&)>;
  struct Case {
    const char* what;
    Edit edit;
    std::string says;
  };
  // Messages number the throws from 1 while the JSON indexes them from 0, so an edit to throws[1]
  // is reported as throw 2. The expected reasons are fragments, long enough to tell one refusal
  // from another.
  const std::vector<Case> cases = {
      {"another format", [](json& j) { j["format"] = "golf"; }, "this is not a Kestrin replay"},
      {"a newer version", [](json& j) { j["version"] = 2; }, "the replay is version 2; this game plays version 1"},
      {"a mistyped hole", [](json& j) { j["hole"] = "10001-14JAX"; }, "the replay's hole code: the check character"},
      {"meter power above full", [](json& j) { j["throws"][0]["meter"]["power"] = 1.5; },
       "throw 1: the meter's power 1.5 is not an input the game can make"},
      {"meter accuracy below", [](json& j) { j["throws"][1]["meter"]["accuracy"] = -0.01; },
       "throw 2: the meter's accuracy -0.01 is not an input"},
      {"a sideways swipe past the edge", [](json& j) { j["throws"][2]["swipe"]["horizontal"] = 1.01; },
       "throw 3: the swipe's horizontal 1.01 is not an input"},
      {"a downward swipe", [](json& j) { j["throws"][2]["swipe"]["end"] = json::array({652.5, 90}); },
       "throw 3: a swipe that does not go up releases no throw"},
      {"a disc of speed 16", [](json& j) { j["throws"][0]["disc"]["speed"] = 16; }, "throw 1: the disc's speed 16"},
      {"a disc past new", [](json& j) { j["throws"][0]["disc"]["condition"] = 1.2; }, "throw 1: the disc's condition"},
      {"an attribute of 101", [](json& j) { j["player"]["accuracy"] = 101; }, "the player's accuracy 101"},
      {"an unknown input", [](json& j) { j["throws"][0]["input"] = "telekinesis"; }, "is not meter, swipe or tap-in"},
      {"a stretched rotation", [](json& j) { j["throws"][0]["pose"][0][3] = 2.0; }, "a rotation that is no rotation"},
      {"time running back", [](json& j) { j["throws"][1]["frame"] = 5; }, "throw 2: its frame comes before"},
      {"presses after the release", [](json& j) { j["throws"][0]["meter"]["frames"][2] = 100000; },
       "the meter's presses are not frames in order"},
      {"a count that jumps", [](json& j) { j["throws"][1]["throws"] = 4; }, "throw 2: the hole's count does not follow"},
      {"throws after the basket", [](json& j) { j["throws"][1]["result"] = "basket"; }, "throws go on after the basket"},
      {"a hole that never ends",
       [](json& j) {
         j["throws"].erase(3);
         // Without the tap-in the count ends at 4, so the stored 5 goes too; otherwise the score
         // would be a second thing wrong with the file.
         j.erase("score");
       },
       "the hole does not end in the basket"},
      {"a score that does not add up", [](json& j) { j["score"] = 3; }, "the replay's score does not add up"},
      {"no throws", [](json& j) { j["throws"] = json::array(); }, "the replay has no throws"},
      {"31 throws",
       [](json& j) {
         // Copied out before the list is emptied, as the loop below needs it.
         json t = j["throws"][0];
         j["throws"] = json::array();
         // The copies also share one frame and one count, so the limit of 30 has to be checked
         // before the throws are compared with each other.
         for (int i = 0; i < 31; ++i) j["throws"].push_back(t);
       },
       "the replay has 31 throws; a hole ends at 30"},
      {"a number where a text goes", [](json& j) { j["throws"][0]["result"] = 7; }, "throw 1: result is not a text"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so one edit does not add to the next.
    json j = json::parse(good);
    c.edit(j);
    const std::string why = Refusal(j.dump());
    EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
  }
  // Cut anywhere, the file is refused as cut short.
  for (size_t cut : {size_t{0}, size_t{1}, good.size() / 3, good.size() - 3})
    EXPECT_EQ(Refusal(good.substr(0, cut)), "the replay is cut short or damaged (it is not whole JSON)") << cut;
}

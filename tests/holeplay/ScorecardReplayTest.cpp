/*
 * Checks the scorecard's texts and colours and the replay of a throw, each on a small set of
 * objects built by hand in the world, without a database or a screen. The scorecard tests hand a
 * list of hole results to BindHoleResults and read the widgets back. The replay tests give
 * HoleReplay a disc and four timed samples, then move a fake wall clock and step the frame loop to
 * see where the copy of the disc is. Both fixtures reset the shared world before and after a test,
 * and that world owns the objects their raw pointers refer to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "holegen/ColorManager.h"
#include "holeplay/HoleReplay.h"
#include "holeplay/ScorecardControl.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace kestrin::testing {
namespace {

class ScorecardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World& w = World::Get();
    card = w.CreateObject("Scorecard")->AddComponent<ScorecardControl>();
    // Makes a text on a new child object of the card and returns it for one of the card's fields,
    // which are filled by hand here.
    auto text = [&](const std::string& name) {
      return w.CreateObject(name, &card->Object().GetTransform())->AddComponent<UiText>();
    };
    // The arrays count from 0 and the holes from 1, so the widgets of hole 4 are at index 3.
    for (int i = 0; i < ScorecardControl::Holes; ++i) {
      card->HoleNumberTexts[i] = text("Number" + std::to_string(i + 1));
      card->HoleParTexts[i] = text("Par" + std::to_string(i + 1));
      card->HoleResultsThrows[i] = text("Throws" + std::to_string(i + 1));
    }
    card->RoundThrowsText = text("RoundThrows");
    card->RoundParText = text("RoundPar");
    card->TipText = text("Tip");
    card->TeeLengthImage = w.CreateObject("Tee")->AddComponent<UiImage>();
  }
  void TearDown() override { World::Get().Reset(); }
  // Takes the hole number as printed on the card, 1 to 18, and not the index.
  std::string Throws(int hole) const { return card->HoleResultsThrows[hole - 1]->Value; }
  ScorecardControl* card = nullptr;
};

TEST_F(ScorecardTest, ResultsFillTheirColumnsAndTheHoleInPlayIsMarked) {
  // The last two fields are the hole number and the throws. Against par 3 the first three results
  // give one hole under, one level and one over, each with its own colour.
  std::vector<HoleResult> results{{0, 1, 1, 2}, {0, 1, 2, 3}, {0, 1, 3, 5}, {0, 1, 19, 4}};
  card->CurrentHoleNumber = 4;
  card->BindHoleResults(&results, false);
  EXPECT_EQ(Throws(1), "2");
  EXPECT_EQ(card->HoleResultsThrows[0]->Color, card->UnderParColor);
  EXPECT_EQ(card->HoleResultsThrows[1]->Color, card->ParColor);
  EXPECT_EQ(card->HoleResultsThrows[2]->Color, card->OverParColor);
  // Hole 4 is in play and has no result, so it carries the marker, while hole 5 stays blank.
  EXPECT_EQ(Throws(4), "-");
  EXPECT_EQ(card->HoleNumberTexts[3]->Value, "4");
  EXPECT_EQ(card->HoleParTexts[3]->Value, "3");
  EXPECT_EQ(Throws(5), "");
  // Hole 19 has no column: its par counts, its throws do not.
  EXPECT_EQ(card->RoundParText->Value, "12");
  // Four results give a par of 4 x 3 = 12, but the throws add up to 2+3+5 = 10, without the 4 of
  // hole 19.
  EXPECT_EQ(card->RoundThrowsText->Value, "10");

  // With the flag set no hole is marked, although CurrentHoleNumber is still 4.
  card->BindHoleResults(&results, true);
  for (int hole = 1; hole <= 18; ++hole) EXPECT_NE(Throws(hole), "-") << hole;

  // On the results of the hole just filed, the hole shows its throws, not the marker.
  card->CurrentHoleNumber = 3;
  card->BindHoleResults(&results, false);
  EXPECT_EQ(Throws(3), "5");

  // An empty list and a null one differ: an empty list is a round that has just begun, with zero
  // totals and hole 1 marked, while null means no round and leaves the column blank.
  std::vector<HoleResult> none;
  card->CurrentHoleNumber = 1;
  card->BindHoleResults(&none, false);
  EXPECT_EQ(card->RoundParText->Value, "0");
  EXPECT_EQ(card->RoundThrowsText->Value, "0");
  EXPECT_EQ(Throws(1), "-");

  card->BindHoleResults(nullptr, false);
  EXPECT_EQ(Throws(1), "") << "no round, no hole in play";
}

TEST_F(ScorecardTest, TheEighteenthHoleFillsItsColumnAndCountsInTheTotals) {
  std::vector<HoleResult> results;
  // Seventeen holes in 3 and the last in 6 make 57 against 54, so a card that dropped the last
  // column would show 51 and 51.
  for (int hole = 1; hole <= 18; ++hole) results.push_back({0, 1, hole, hole == 18 ? 6 : 3});
  card->CurrentHoleNumber = 18;
  card->BindHoleResults(&results, true);
  EXPECT_EQ(card->HoleNumberTexts[17]->Value, "18");
  EXPECT_EQ(card->HoleParTexts[17]->Value, "3");
  EXPECT_EQ(Throws(18), "6");
  EXPECT_EQ(card->HoleResultsThrows[17]->Color, card->OverParColor);
  EXPECT_EQ(card->RoundParText->Value, "54");
  EXPECT_EQ(card->RoundThrowsText->Value, "57");
}

TEST_F(ScorecardTest, TipsAreOneOfTheSeventeenAndTheMarksTakeTheLengthColours) {
  card->BindHoleResults(nullptr, false);
  const std::string prefix = "Did you know?\n";
  const std::string& tip = card->TipText->Value;
  // rfind with position 0 can match at the very start only, which makes this a test for the
  // prefix.
  ASSERT_EQ(tip.rfind(prefix, 0), 0u);
  const auto& tips = ScorecardControl::TipTexts();
  ASSERT_EQ(tips.size(), 17u);
  // The card may show any of the tips, so the test asks for membership in the list and not for a
  // particular text.
  EXPECT_NE(std::find(tips.begin(), tips.end(), tip.substr(prefix.size())), tips.end());
  EXPECT_NE(tips[1].find("won\u2019t"), std::string::npos);

  ColorManager* colors = ColorManager::Instance();
  // The tee length 2 is blue. The 9 for the basket is outside the range and must not keep the tee
  // mark from being coloured.
  card->SetLengthMarks(2, 9);
  Color blue = colors->TeeBlueColor;
  EXPECT_EQ(card->TeeLengthImage->Color, vec4(blue.r, blue.g, blue.b, blue.a));
  card->SetLengthMarks(7, 0);
  EXPECT_EQ(card->TeeLengthImage->Color, vec4(blue.r, blue.g, blue.b, blue.a)) << "a length outside 0..3 keeps it";
}

// Runs HoleReplay on a clock the test controls. Wall time and frame time are separate: `now`
// drives the playback, while the loop's step just gives the component its update.
class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Time::Reset();
    // The fake reads `now` through the fixture's pointer, so TearDown has to remove it before the
    // fixture is gone.
    WallClock::SetFake([this] { return now; });
    World& w = World::Get();
    disc = w.CreateObject("Disc");
    disc->AddComponent<MeshRenderer>();
    // The rim gives the disc a second renderer on a child, so copying and hiding must reach the
    // whole hierarchy and not the top object alone.
    SceneObject* rim = w.CreateObject("Rim", &disc->GetTransform());
    rim->AddComponent<MeshRenderer>();
    replay = w.CreateObject("Replay")->AddComponent<HoleReplay>();
    replay->ReplayLengthText = w.CreateObject("Length")->AddComponent<UiText>();
    replay->ReplayTicksText = w.CreateObject("Ticks")->AddComponent<UiText>();
    // Times are in ticks of 100 ns, 10'000'000 to the second: the samples lie at 0, 1, 1 and 3.2
    // s. The two with the same time leave a gap of zero between them, which the playback has to
    // cope with.
    events = {{0, {0, 1, 0}, {1, 0, 0, 0}},
              {10'000'000, {10, 1, 0}, {1, 0, 0, 0}},
              {10'000'000, {11, 1, 0}, {1, 0, 0, 0}},
              {32'000'000, {20, 0, 5}, {1, 0, 0, 0}}};
  }
  void TearDown() override {
    World::Get().Reset();
    WallClock::SetFake(nullptr);
  }
  // One frame that takes `seconds` of wall time.
  void Frame(double seconds) {
    // The clock moves before the step, so the update in this frame already sees the new time.
    now += static_cast<int64_t>(seconds * 1e7);
    loop.Step(0.016);
  }
  vec3 CopyAt() const { return replay->ReplayDisc->GetTransform().Position(); }

  // Starts at 500 s instead of 0, so a replay that did not measure from its own start would be
  // past its end at once.
  int64_t now = 5'000'000'000;
  FrameLoop loop{World::Get()};
  SceneObject* disc = nullptr;
  HoleReplay* replay = nullptr;
  std::vector<ReplayEvent> events;
};

TEST_F(ReplayTest, OpensOnlyForALiveDiscWithTwoSamplesAndOnce) {
  EXPECT_FALSE(replay->Open(nullptr, events));
  // One sample gives no stretch to move along, so at least two are needed.
  EXPECT_FALSE(replay->Open(disc, {events[0]}));
  ASSERT_TRUE(replay->Open(disc, events));
  SceneObject* first = replay->ReplayDisc.Get();
  EXPECT_FALSE(replay->Open(disc, events)) << "a second opening would leak the first copy";
  EXPECT_EQ(replay->ReplayDisc.Get(), first);
  EXPECT_EQ(CopyAt(), vec3(0, 1, 0));
  // Two renderers in the copy, for the disc and its rim. The original's are switched off while the
  // replay is open, so the two do not show at the same place, and Close switches them on again.
  EXPECT_EQ(first->GetComponentsInChildren<MeshRenderer>(true).size(), 2u);
  for (MeshRenderer* r : disc->GetComponentsInChildren<MeshRenderer>(true)) EXPECT_FALSE(r->Enabled());

  replay->Close();
  EXPECT_FALSE(replay->IsOpen());
  for (MeshRenderer* r : disc->GetComponentsInChildren<MeshRenderer>(true)) EXPECT_TRUE(r->Enabled());
  World::Get().Destroy(disc);
  // The raw pointer is still set after Destroy; Open has to notice that the object behind it is no
  // longer alive.
  EXPECT_FALSE(replay->Open(disc, events)) << "a destroyed disc has nothing to copy";
}

TEST_F(ReplayTest, PlaysOnWallTimeAtMostOneSampleAFrameAndEndsOnTheLast) {
  ASSERT_TRUE(replay->Open(disc, events));
  replay->StartReplay();
  EXPECT_EQ(replay->ReplayLengthText->Value, "Length 03.20");
  Frame(0.5);  // half-way to the second sample
  // Half a second is half of the way from x = 0 at 0 s to x = 10 at 1 s.
  EXPECT_EQ(CopyAt().x, 5.0f);
  // A slow frame: the wall clock is past the end, but the copy moves one sample only, and of
  // two samples with the same time it rests on the earlier.
  Frame(5.0);
  EXPECT_TRUE(replay->IsPlaying());
  // The clock stands at 5.5 s, yet the text stops at the length of the replay, 3.2 s.
  EXPECT_EQ(replay->ReplayTicksText->Value, "03.20");
  EXPECT_EQ(CopyAt().x, 10.0f);
  // Once the clock has reached the end the copy is put on the last sample at once.
  Frame(0.016);
  EXPECT_FALSE(replay->IsPlaying());
  // The remaining samples are skipped in one frame, so a slow machine still ends on the true
  // resting place.
  EXPECT_EQ(CopyAt(), vec3(20, 0, 5));
}

TEST_F(ReplayTest, ClosingDuringPlaybackStopsAtOnce) {
  ASSERT_TRUE(replay->Open(disc, events));
  replay->StartReplay();
  Frame(0.5);
  replay->Close();
  EXPECT_FALSE(replay->IsPlaying());
  EXPECT_FALSE(replay->IsOpen());
  Frame(0.5);  // nothing left to move
  // 45'000'000 ticks are 4.5 s, written with two digits on either side of the point.
  EXPECT_EQ(HoleReplay::SecondsText(45'000'000), "04.50");
}

}  // namespace
}  // namespace kestrin::testing

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MessageFeed.h"
#include "core/MessageManager.h"
#include "core/UIManager.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

using namespace kestrin;

namespace {
// Frames of 1/8 s: binary fractions, so the waits land on exact frames.
constexpr double kStep = 0.125;

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Time::Reset();
    WallClock::SetFake(nullptr);
    canvas = World::Get().CreateObject("Canvas")->AddComponent<UiCanvas>();
  }
  void TearDown() override {
    World::Get().Reset();
    WallClock::SetFake(nullptr);
  }
  SceneObject* Layer(const std::string& name, UiText** text) {
    SceneObject* layer = World::Get().CreateObject(name, &canvas->Object().GetTransform());
    *text = World::Get().CreateObject(name + "Text", &layer->GetTransform())->AddComponent<UiText>();
    return layer;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Step(kStep);
  }
  FrameLoop loop{World::Get()};
  UiCanvas* canvas = nullptr;
};

UIManager* MakeUiManager(SceneObject* layer, UiText* text) {
  // Fields are set before the object wakes, as the scene builds it.
  World& w = World::Get();
  SceneObject* o = w.CreateObject("UIManager");
  o->SetActive(false);
  auto* m = o->AddComponent<UIManager>();
  m->MessageCanvas = layer;
  m->MessageText = text;
  o->SetActive(true);
  return m;
}
}  // namespace

TEST_F(Messages, FlashShowsAfterAHundredthAndHidesAfterItsDuration) {
  UiText* text = nullptr;
  SceneObject* layer = Layer("MessageCanvas", &text);
  UIManager* ui = MakeUiManager(layer, text);
  EXPECT_FALSE(layer->ActiveSelf());  // hidden at creation

  ui->FlashMessage("Cannot Trash the last disc of a mold type.", 0.5f);
  EXPECT_FALSE(layer->ActiveSelf());
  EXPECT_EQ(text->Value, "");
  Frames(1);  // t = 0.125: past the 0.01 s wait
  EXPECT_TRUE(layer->ActiveSelf());
  EXPECT_EQ(text->Value, "Cannot Trash the last disc of a mold type.");
  Frames(3);  // t = 0.5: shown since 0.125, not yet for 0.5 s
  EXPECT_TRUE(layer->ActiveSelf());
  Frames(1);  // t = 0.625
  EXPECT_FALSE(layer->ActiveSelf());
}

TEST_F(Messages, AnEarlierFlashStillHidesTheLayerDuringALaterOne) {
  UiText* text = nullptr;
  SceneObject* layer = Layer("MessageCanvas", &text);
  UIManager* ui = MakeUiManager(layer, text);
  ui->FlashMessage("first", 0.5f);  // hides at 0.625
  Frames(2);
  ui->FlashMessage("second", 1.0f);  // shows at 0.375, would hide at 1.375
  Frames(1);
  EXPECT_EQ(text->Value, "second");
  Frames(2);  // t = 0.625: the first flash's hide step
  EXPECT_FALSE(layer->ActiveSelf());
  EXPECT_EQ(text->Value, "second");
}

TEST_F(Messages, MessagePanelShowsAtFrameEndForTwoSecondsAndANewMessageRestartsIt) {
  UiText* text = nullptr;
  SceneObject* panel = Layer("MessageUI", &text);
  panel->SetActive(false);
  auto* m = World::Get().CreateObject("MessageManager")->AddComponent<MessageManager>();
  m->MessageUI = panel;
  m->MessageText = text;

  m->DisplayMessage("Saved.");
  EXPECT_EQ(text->Value, "Saved.");
  EXPECT_FALSE(panel->ActiveSelf());
  Frames(1);  // shown at the end of frame 1 (t = 0.125)
  EXPECT_TRUE(panel->ActiveSelf());
  Frames(8);                     // t = 1.125
  m->DisplayMessage("Synced.");  // hides, and the first flash's hide is cancelled
  EXPECT_FALSE(panel->ActiveSelf());
  Frames(1);  // t = 1.25: shown again until 3.25
  EXPECT_TRUE(panel->ActiveSelf());
  Frames(7);  // t = 2.125: the first message's two seconds are over
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_EQ(text->Value, "Synced.");
  Frames(9);  // t = 3.25
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(Messages, FeedShowsTheElevenNewestAndNeverReadsPastTheList) {
  struct Case {
    int count;
    std::string expect;
  };
  const Case cases[] = {
      {0, ""},
      {1, "m0"},
      {3, "m2\nm1\nm0"},
      {11, "m10\nm9\nm8\nm7\nm6\nm5\nm4\nm3\nm2\nm1\nm0"},
      // More than eleven: the oldest drop off, and the last shown is followed by a line feed.
      {12, "m11\nm10\nm9\nm8\nm7\nm6\nm5\nm4\nm3\nm2\nm1\n"},
      {30, "m29\nm28\nm27\nm26\nm25\nm24\nm23\nm22\nm21\nm20\nm19\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    int64_t now = 1000;
    WallClock::SetFake([&] { return now += 10; });
    UiText* text = World::Get().CreateObject("FeedText")->AddComponent<UiText>();
    text->Value = "placeholder";
    SceneObject* o = World::Get().CreateObject("Feed");
    o->SetActive(false);
    auto* feed = o->AddComponent<MessageFeed>();
    feed->MessageFeedText = text;
    o->SetActive(true);
    EXPECT_EQ(text->Value, "");  // emptied at creation
    for (int i = 0; i < c.count; ++i) feed->AddMessage("m" + std::to_string(i));
    EXPECT_EQ(text->Value, c.expect) << c.count << " messages";
    EXPECT_EQ(feed->Messages().size(), static_cast<size_t>(c.count));  // the list is kept whole
  }
}

TEST_F(Messages, FeedOrdersNewestFirstAndEqualTimestampsKeepTheirOrder) {
  std::vector<int64_t> stamps = {5, 7, 7, 3, 7};
  size_t next = 0;
  WallClock::SetFake([&] { return stamps[next++]; });
  UiText* text = World::Get().CreateObject("FeedText")->AddComponent<UiText>();
  auto* feed = World::Get().CreateObject("Feed")->AddComponent<MessageFeed>();
  feed->MessageFeedText = text;
  for (const char* m : {"a", "b", "c", "d", "e"}) feed->AddMessage(m);
  EXPECT_EQ(text->Value, "b\nc\ne\na\nd");
}

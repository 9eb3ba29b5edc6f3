/*
 * Runs short text scripts that act as a player, against a small menu with a title, a button and an
 * input field. The fixture builds the widgets, Run loads a script under the name walk.txt and
 * steps the frame loop until it ends, and the test then reads the widgets or the failure message.
 * Commands can also be registered from outside, and the widget tree can be dumped as JSON. Waiting
 * is measured in stepped time, so the tests do not really wait.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiScript.h"
#include "platform/ui/UiText.h"

using namespace kestrin;

namespace {
class UiScriptTest : public ::testing::Test {
 protected:
  // Also called from inside a test to start over, so it must rebuild everything, including the
  // pointers, from an emptied world.
  void SetUp() override {
    World::Get().Reset();
    Time::Reset();
    Ui::SetScreenSize(1280, 720);
    World& w = World::Get();
    auto* canvas = w.CreateObject("Canvas")->AddComponent<UiCanvas>();
    menu = Make<UiPanel>("PlayMenu", &canvas->Object());
    menu->Stretch(0);
    other = Make<UiPanel>("MainMenu", &canvas->Object());
    other->Place({0, 0}, {60, 60});
    other->Object().SetActive(false);
    title = Make<UiText>("Title", &menu->Object());
    title->Value = "Practice";
    play = Make<UiButton>("PlayButton", &menu->Object());
    play->Place({0.5f, 0.5f}, {200, 80}, {0, 0}, {0.5f, 0.5f});
    play->Label = "Play";
    // The handler leaves two visible traces, a new title and an opened MainMenu, by which a test
    // can tell whether the press got through.
    play->OnClick.Add([this] {
      title->Value = "Quick Play";
      other->Object().SetActive(true);
    });
    // Shares its name with the button in PlayMenu on purpose: after a press has opened MainMenu,
    // the bare path PlayButton fits two widgets.
    Make<UiButton>("PlayButton", &other->Object())->Place({0, 0}, {50, 50});
    seed = Make<UiInputField>("Seed", &menu->Object());
    seed->Place({0.5f, 0.1f}, {300, 60}, {0, 0}, {0.5f, 0.5f});
    script = w.CreateObject("Script")->AddComponent<UiScript>();
  }
  void TearDown() override { World::Get().Reset(); }
  template <typename T>
  T* Make(const std::string& name, SceneObject* parent) {
    return World::Get().CreateObject(name, &parent->GetTransform())->AddComponent<T>();
  }
  // Runs frames until the script ends (or a limit).
  void Run(const std::string& text) {
    script->LoadText(text, "walk.txt");
    // The limit is 1000 steps of 0.05, or 50 seconds of stepped time. Running into it is not
    // reported here, so a test that depends on the end has to check Finished itself.
    for (int i = 0; i < 1000 && !script->Finished(); ++i) loop.Step(0.05);
  }

  FrameLoop loop{World::Get()};
  UiPanel *menu = nullptr, *other = nullptr;
  UiText* title = nullptr;
  UiButton* play = nullptr;
  UiInputField* seed = nullptr;
  UiScript* script = nullptr;
};

TEST_F(UiScriptTest, APlayerWalkPressesTypesWaitsAndChecks) {
  Run("# a walk\n"
      "expect PlayMenu/Title Practice\n"
      "frames 3\n"
      "wait 0.5\n"
      "press PlayMenu/PlayButton\n"
      "expect Title Quick Play\n"
      "expect-visible MainMenu\n"
      "type PlayMenu/Seed 53235600\n");
  EXPECT_TRUE(script->Finished());
  EXPECT_FALSE(script->Failed()) << script->FailureMessage();
  EXPECT_EQ(seed->Text(), "53235600");
  // Three frames of 0.05 and a wait of 0.5 make at least 0.65 seconds; the tiny allowance is for
  // rounding in the sum.
  EXPECT_GE(Time::Now(), 0.5 + 3 * 0.05 - 1e-9);
}

TEST_F(UiScriptTest, BadLinesStopWithTheLineAndTheReason) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"press Nowhere/Button\n", "walk.txt:1: no widget is named Nowhere/Button"},
      {"expect Title Practice\nexpect Title Other\n", "walk.txt:2: Title reads 'Practice', not 'Other'"},
      {"press PlayMenu/PlayButton\npress PlayButton\n", "walk.txt:2: the path PlayButton names 2 widgets:"},
      {"expect-visible MainMenu\n", "walk.txt:1: MainMenu is not visible"},
      {"\n\ndance\n", "walk.txt:3: unknown command 'dance'"},
      {"frames lots\n", "walk.txt:1: frames needs a whole number"},
      // Time that never passes, never ends or ends at once is refused, as is any loose number.
      {"frames 99999999999999999999\n", "walk.txt:1: frames needs a whole number from 0 to 2147483647"},
      {"frames 0x10\n", "walk.txt:1: frames needs a whole number"},
      {"frames 1e1\n", "walk.txt:1: frames needs a whole number"},
      {"frames +1\n", "walk.txt:1: frames needs a whole number"},
      {"wait inf\n", "walk.txt:1: wait needs seconds from 0 to 86400"},
      {"wait nan\n", "walk.txt:1: wait needs seconds"},
      {"wait 1e9\n", "walk.txt:1: wait needs seconds"},
      {"wait -1\n", "walk.txt:1: wait needs seconds"},
      {"wait-visible Title 1e400\n", "walk.txt:1: wait-visible needs seconds"},
  };
  for (const Case& c : cases) {
    // A case can leave marks, such as the title changed by a press, so each one starts from a
    // fresh menu and script.
    SetUp();
    Run(c.script);
    EXPECT_TRUE(script->Failed()) << c.script;
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(script->FailureMessage().rfind(c.message, 0), 0u) << script->FailureMessage();
  }
}

TEST_F(UiScriptTest, ACoveredButtonIsNotPressedThroughWhatCoversIt) {
  auto* cover = Make<UiButton>("Dialog", &menu->Object());
  // Made later than the play button and stretched over the whole menu, so it lies on top of it.
  cover->Stretch(0);
  Run("press PlayMenu/PlayButton\n");
  EXPECT_TRUE(script->Failed());
  EXPECT_NE(script->FailureMessage().find("covered by"), std::string::npos) << script->FailureMessage();
  // The handler would have changed the title, so the old text proves that the press was stopped
  // and not just reported.
  EXPECT_EQ(title->Value, "Practice");
}

TEST_F(UiScriptTest, GameCommandsRunUntilDoneAndTheTreeDumps) {
  int calls = 0;
  script->AddCommand("bot-hole", [&](const std::vector<std::string>&, std::string&) {
    // Running asks to be called again and Done lets the script move on: three times Running, then
    // Done, which makes the 4 calls checked below.
    return ++calls < 4 ? UiScript::Status::Running : UiScript::Status::Done;
  });
  Run("bot-hole\nexpect Title Practice\n");
  EXPECT_FALSE(script->Failed()) << script->FailureMessage();
  EXPECT_EQ(calls, 4);

  auto tree = nlohmann::json::parse(UiScript::DumpTree());
  bool found = false;
  for (const auto& w : tree) {
    // The dump gives the full path from the canvas down, whereas Find below accepts the shorter
    // ending of it.
    if (w["path"] != "Canvas/PlayMenu/PlayButton") continue;
    found = true;
    EXPECT_EQ(w["kind"], "button");
    EXPECT_EQ(w["text"], "Play");
    EXPECT_EQ(w["visible"], true);
    EXPECT_EQ(w["interactable"], true);
    std::string error;
    const UiRect r = UiScript::Find("PlayMenu/PlayButton", error)->ScreenRect();
    EXPECT_GT(r.Width(), 0);
    // The dump holds left, top, width and height in whole pixels. For this button, 200 by 80
    // centred on a 1280 by 720 screen, that is 540, 320, 200, 80.
    EXPECT_EQ(w["rect"], nlohmann::json({std::lround(r.Min.x), std::lround(r.Min.y), std::lround(r.Width()),
                                         std::lround(r.Height())}));
  }
  // Without this the loop would pass unnoticed if no entry had the expected path.
  EXPECT_TRUE(found);
}

TEST_F(UiScriptTest, ALineCommandTakesTheRestOfItsLineSpacesAndAll) {
  std::vector<std::string> got;
  script->AddLineCommand("screenshot", [&](const std::vector<std::string>& args, std::string&) {
    got = args;
    return UiScript::Status::Done;
  });
  Run("screenshot   /tmp/with space/a b.png  \n");
  EXPECT_FALSE(script->Failed()) << script->FailureMessage();
  // The blanks around the argument are removed and those inside it kept, and it arrives as one
  // string, not split into words.
  EXPECT_EQ(got, std::vector<std::string>{"/tmp/with space/a b.png"});
}

TEST_F(UiScriptTest, AScriptThatIsAFolderADeviceOrTooLargeIsRefused) {
  // The process id keeps test runs at the same time from sharing the folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kestrin-script-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // One byte over the limit, so the size alone is at fault. The stream is a temporary, closed at
  // the end of this statement, so the file is complete before it is loaded.
  std::ofstream(dir / "big.txt") << std::string(UiScript::MaxScriptBytes + 1, '#');
  struct Case {
    std::string path, said;
  } cases[] = {{dir.string(), "a folder"},
               {"/dev/zero", "not a regular file"},
               {(dir / "big.txt").string(), "larger than"},
               {(dir / "none.txt").string(), "no such file"}};
  // These checks do not stop the test on failure, so the folder is still removed at the end.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(script->Load(c.path, error)) << c.path;
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
  std::filesystem::remove_all(dir);
}

TEST_F(UiScriptTest, TheDumpShowsBytesThatAreNoUtf8InsteadOfStopping) {
  // The literal is in two parts because the a of actice would otherwise be read as one more hex
  // digit after FF.
  title->Value = std::string("Pr\xFF") + "actice \xC3\xA9";
  const std::string dump = UiScript::DumpTree();
  auto tree = nlohmann::json::parse(dump);
  bool found = false;
  for (const auto& w : tree)
    if (w["path"] == "Canvas/PlayMenu/Title") {
      found = true;
      // The stray byte becomes the four characters of its escape, a backslash, x and FF, while the
      // valid two-byte letter passes through unchanged.
      EXPECT_EQ(w["text"], "Pr\\xFFactice \xC3\xA9");
    }
  EXPECT_TRUE(found);
}
}  // namespace

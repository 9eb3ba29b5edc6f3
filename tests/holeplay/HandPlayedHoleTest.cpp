// A hole played by hand through a UI script, as a player taps, drags and scrolls: restarts,
// meter presses and a Back, a meter throw, a swipe throw, a zoom along the line and a tap-in,
// then the next hole. Afterwards nothing of the earlier screens is left over.
#include <nlohmann/json.hpp>

#include "flight/FlightLine.h"
#include "flight/StepFlyer.h"
#include "holeplay/HoleSessionFixture.h"
#include "input/SwipeInput.h"
#include "options/OptionsManager.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiScript.h"
#include "scene/ScriptCommands.h"

namespace kestrin::testing {
namespace {

using HandPlayedHole = HoleSessionFixture;

// The widget a path names, as the script finds it.
UiElement* Named(const std::string& path) {
  // Filled by Find when the path names nothing, so the failure below can show the reason.
  std::string error;
  UiElement* e = UiScript::Find(path, error);
  // ASSERT macros return void and can't be used in a function that returns a pointer, so this only
  // records the failure. The null still goes back, and the caller has to stop on it before using
  // the widget.
  EXPECT_NE(e, nullptr) << error;
  return e;
}

// Two scripts are needed because the pinch drag is given in screen pixels: the slider's place can
// be read only once the first script has opened the controls panel. The second script starts from
// that open panel.
TEST_F(HandPlayedHole, RestartsMeterSwipeZoomAndTapInLeaveNothingBehind) {
  auto run = [&](const std::string& text, const char* name) {
    auto* script = World::Get().CreateObject(name)->AddComponent<UiScript>();
    AddGameScriptCommands(*script);
    script->LoadText(text, name);
    // The bound keeps a stuck script from hanging the test: 30000 frames of 0.016 s are 480 s of
    // game time. A script still unfinished then fails the check below.
    for (int i = 0; i < 30000 && !script->Finished(); ++i) Frame();
    EXPECT_TRUE(script->Finished());
    EXPECT_FALSE(script->Failed()) << script->FailureMessage();
    // The checks above only record failures. The result lets the test body stop with ASSERT_TRUE,
    // since a return from inside the lambda would not end the test.
    return script->Finished() && !script->Failed();
  };
  // The pinch speed all the way up in the settings, by dragging its slider past its end.
  ASSERT_TRUE(run("wait-visible Home/PlayButton\npress Home/SettingsButton\npress Settings/ControlsButton\nframes 2\n",
                  "to-controls.txt"));
  UiElement* pinch = Named("PlayMenuCanvas/Controls/PinchSpeedSlider");
  ASSERT_NE(pinch, nullptr);
  // Read while the controls panel is open and has had its two frames.
  const auto rect = pinch->ScreenRect();
  const int y = static_cast<int>(rect.Center().y);
  // The drag runs level from the slider's middle to 40 pixels past its right end: with a centre at
  // x 500 and a right edge at 600 it ends at 640.
  const std::string pinchDrag = "drag " + std::to_string(static_cast<int>(rect.Center().x)) + " " + std::to_string(y) +
                                " " + std::to_string(static_cast<int>(rect.Max.x) + 40) + " " + std::to_string(y) +
                                " 4\n";

  // The commands run in order on one continuous session, so each press relies on the screen the
  // line before it left. The drag comes first, while the controls are still open, and the two Back
  // presses then lead home. Only the first restart opens the setup's menu: the next two press
  // QuitHole straight after PlayHole and so count on the menu still showing, until
  // ClosePreThrowMenu puts it away.
  const std::string text = pinchDrag +
                           "press Controls/BackButton\n"
                           "press Settings/BackButton\n"
                           "press Home/PlayButton\n"
                           "frames 90\n"
                           "press BiomeButton/ManualSeedButton\n"
                           "type ManualSeedPanelCard/ManualSeedInput 4242\n"
                           "press ManualSeedPanelCard/SetSeedButton\n"
                           "frames 90\n"
                           "press PlayMenu/PlayButton\n"
                           "wait-visible PreThrowPanel/OpenPreThrowMenu 30\n"
                           "# three restarts from the throw setup's menu\n"
                           "press PreThrowPanel/OpenPreThrowMenu\n"
                           "press PreThrowMenu/QuitHole\n"
                           "wait-visible HolePreviewPanel/PlayHole\n"
                           "press HolePreviewPanel/PlayHole\n"
                           "press PreThrowMenu/QuitHole\n"
                           "wait-visible HolePreviewPanel/PlayHole\n"
                           "press HolePreviewPanel/PlayHole\n"
                           "press PreThrowMenu/QuitHole\n"
                           "wait-visible HolePreviewPanel/PlayHole\n"
                           "press HolePreviewPanel/PlayHole\n"
                           "press PreThrowMenu/ClosePreThrowMenu\n"
                           "# arm the meter, start the marker, and go back\n"
                           "press TripleClickUI/ThrowButton\n"
                           "press TripleClickUI/ThrowButton\n"
                           "frames 10\n"
                           "press ThrowInputPanel/BackToPreThrow\n"
                           "expect-visible PreThrowPanel/OpenThrowInput\n"
                           "# a meter throw: arm, start, power near the top, accuracy on the way down\n"
                           "press TripleClickUI/ThrowButton\n"
                           "press TripleClickUI/ThrowButton\n"
                           "wait 0.55\n"
                           "press TripleClickUI/ThrowButton\n"
                           "wait 0.5\n"
                           "press TripleClickUI/ThrowButton\n"
                           "wait-visible ThrowResultsPanel/NextThrow 40\n"
                           "press ThrowResultsPanel/NextThrow\n"
                           "# a swipe throw up the swipe area\n"
                           "press PreThrowPanel/OpenThrowInput\n"
                           "press ThrowInputPanel/SwitchThrowInputMethod\n"
                           "drag 640 560 640 260 8\n"
                           "wait-visible ThrowResultsPanel/NextThrow 40\n"
                           "press ThrowResultsPanel/NextThrow\n"
                           "# up to the basket, then a look along the line and the tap-in\n"
                           "bot-approach\n"
                           "wheel 1000 250 20\n"
                           "expect-visible PreThrowZoomPanel\n"
                           "press HoleCanvasGroup/TapIn\n"
                           "wait-visible HoleResultsPanel/LoadNextHole 10\n"
                           "press HoleResultsPanel/LoadNextHole\n"
                           "wait-visible PlayMenu/PlayButton 30\n"
                           "frames 90\n"
                           "press PlayMenu/PlayButton\n"
                           "wait-visible PreThrowPanel/OpenPreThrowMenu 30\n"
                           "expect-visible TripleClickUI/ThrowButton\n";

  // All checks below read the state this script ends in, so a failure here stops the test.
  ASSERT_TRUE(run(text, "hand-played.txt"));
  // The drag went past the slider's end, yet the setting is exactly the full 1. Read after the
  // whole hole, it also shows that play left the setting alone.
  EXPECT_FLOAT_EQ(OptionsManager::Instance()->PinchSensitivity, 1.0f);
  // The throws made on the first hole must not be carried into the next one.
  EXPECT_EQ(RoundEngine::Instance()->CurrentHoleResult.Throws, 0) << "the next hole's setup";

  // The dump as the player's screen has it now: the throw setup of the next hole.
  const auto tree = nlohmann::json::parse(UiScript::DumpTree());
  // Finds the first widget whose path ends in the given text, so callers needn't spell out the
  // whole path. The pointer leads into the parsed tree and is good only as long as that tree
  // lives.
  auto find = [&](const std::string& tail) -> const nlohmann::json* {
    // Has to be a reference: the address of a copy would dangle once the loop is left.
    for (const auto& w : tree) {
      const std::string path = w["path"];
      // The length is compared first because the subtraction is unsigned: for a path shorter than
      // the text it would wrap round, and compare would throw.
      if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) return &w;
    }
    ADD_FAILURE() << "no widget " << tail;
    return nullptr;
  };
  // A widget that is not in the tree counts as not shown, but find has recorded a failure by then,
  // so a misspelt name can't slip through the EXPECT_FALSE checks below.
  auto shown = [&](const std::string& tail) {
    const nlohmann::json* w = find(tail);
    return w && (*w)["visible"].get<bool>();
  };
  // A button can be drawn and still refuse presses, so both flags must hold.
  auto usable = [&](const std::string& tail) {
    const nlohmann::json* w = find(tail);
    return w && (*w)["visible"].get<bool>() && (*w)["interactable"].get<bool>();
  };
  EXPECT_TRUE(usable("TripleClickUI/ThrowButton")) << "the throw button is back, usable";
  EXPECT_TRUE(usable("HoleCanvasGroup/ZoomSlider"));
  // The panels and controls the script went through must still exist in the tree, but hidden.
  for (const char* leftover :
       {"HoleCanvasGroup/ThrowSwipeInput", "HoleCanvasGroup/PreThrowZoomPanel", "HoleCanvasGroup/ThrowInputPanel",
        "HoleCanvasGroup/ThrowResultsPanel", "HoleCanvasGroup/HoleResultsPanel", "HoleCanvasGroup/TapIn",
        "HoleCanvasGroup/HolePreviewPanel", "HoleCanvasGroup/FlightPanel"})
    EXPECT_FALSE(shown(leftover)) << leftover << " is left on screen";
  // One preview line and one preview point: the figure's own.
  EXPECT_EQ(World::Get().FindObjectsOfType<FlightLine>(true).size(), 1u);
  EXPECT_EQ(World::Get().FindObjectsOfType<StepFlyer>(true).size(), 1u);
  // The last full throw was made by swipe, so this shows that the choice does not keep the swipe
  // reading strokes in the next setup.
  EXPECT_FALSE(session->SwipeInput->Enabled);
}

}  // namespace
}  // namespace kestrin::testing

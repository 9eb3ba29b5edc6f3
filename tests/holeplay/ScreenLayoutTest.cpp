// The screens' named widgets, lying down (1280 x 720) and held upright (720 x 1280): none of
// them runs into another. Each widget listed must be on screen, so a renamed or hidden one
// fails here instead of passing unseen.
#include <string>
#include <vector>

#include "holeplay/HoleSessionFixture.h"
#include "menus/MenuFlowMapper.h"
#include "platform/input/Input.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiScript.h"

namespace kestrin::testing {
namespace {

using ScreenLayout = HoleSessionFixture;

struct Size {
  int width, height;
};
// The same two side lengths, swapped, so each layout is checked both wide and tall.
constexpr Size kSizes[] = {{1280, 720}, {720, 1280}};

// The status indicators along the bottom edge sit over every screen.
const std::vector<std::string> kIndicators = {"GameServicesCanvas/PlatformActivatedToggle",
                                              "GameServicesCanvas/AuthenticatedToggle"};

// Checks in both sizes that the widgets at the given paths, together with the status indicators,
// are visible, lie fully on the screen and do not overlap. The list is taken by value because the
// indicators are added to it. The function returns void because the ASSERT macros leave it with a
// plain return.
void ExpectApart(const std::string& screen, std::vector<std::string> paths) {
  paths.insert(paths.end(), kIndicators.begin(), kIndicators.end());
  for (const Size& size : kSizes) {
    // No frame is stepped between this call and the rectangles read below, so ScreenRect must
    // answer for the new size straight away.
    Input::SetScreen(size.width, size.height, 0);
    const std::string at = screen + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
    std::vector<UiRect> rects;
    for (const std::string& path : paths) {
      std::string error;
      UiElement* e = UiScript::Find(path, error);
      ASSERT_NE(e, nullptr) << at << ": " << error;
      ASSERT_TRUE(e->Visible()) << at << ": " << path << " is not on screen";
      const UiRect r = e->ScreenRect();
      EXPECT_GT(r.Width(), 0) << at << ": " << path;
      EXPECT_GE(r.Min.x, 0) << at << ": " << path << " runs off the left edge";
      EXPECT_LE(r.Max.x, size.width) << at << ": " << path << " runs off the right edge";
      EXPECT_GE(r.Min.y, 0) << at << ": " << path << " runs off the top";
      EXPECT_LE(r.Max.y, size.height) << at << ": " << path << " runs off the bottom";
      // One rectangle per path: a widget that is not found or not visible ends the function before
      // this line, so rects[i] always belongs to paths[i] in the messages below.
      rects.push_back(r);
    }
    // Starting j after i compares each pair once and no widget with itself.
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const UiRect& a = rects[i];
        const UiRect& b = rects[j];
        // The shared width is the smaller right edge minus the larger left edge: boxes from 0 to
        // 100 and from 90 to 200 share 100 - 90 = 10. It is negative when they are apart.
        const float w = std::min(a.Max.x, b.Max.x) - std::max(a.Min.x, b.Min.x);
        const float h = std::min(a.Max.y, b.Max.y) - std::max(a.Min.y, b.Min.y);
        // Both extents must exceed half a pixel. Boxes side by side share height but no width, and
        // the margin lets edges that touch or are rounded pass.
        EXPECT_FALSE(w > 0.5f && h > 0.5f) << at << ": " << paths[i] << " and " << paths[j] << " overlap by " << w
                                           << " x " << h << " px";
      }
  }
  // The screen size is global to Input, so the wide layout is put back for whatever runs next.
  Input::SetScreen(1280, 720, 0);
}

TEST_F(ScreenLayout, TheMenusHomeAndGameSetupKeepTheirBoxesApart) {
  const std::vector<std::string> header = {"PlayerSummary/NameText", "PlayerSummary/LevelLabel",
                                           "PlayerSummary/XPBar",    "PlayerSummary/CoinImage",
                                           "PlayerSummary/CoinsText", "PlayerSummary/GetCoinsButton"};
  // The player summary stays up over the home screen, so its parts are checked together with the
  // menu buttons.
  std::vector<std::string> home = header;
  for (const char* p : {"Home/PlayButton", "Home/PlayerButton", "Home/DiscsButton", "Home/SettingsButton",
                        "Home/InfoButton", "Home/BackButton"})
    home.push_back(p);
  ExpectApart("the home screen", home);

  // The home screen has to be checked before this call, because opening the play menu changes what
  // is on screen. The flag lets the search find the mapper on an inactive object too.
  World::Get().FindObjectOfType<MenuFlowMapper>(true)->OpenPlayMenuPanel();
  ExpectApart("the game setup", {"PlayMenu/ModeBox", "PlayMenu/HoleInfoPanel", "PlayMenu/BackButton",
                                 "PlayMenu/MultiplayerButton", "PlayMenu/DailyHoleButton", "PlayMenu/PlayButton"});
}

// The busiest moment of a hole: a fresh player's first throw setup, with the first tip up, in
// a match (its score strip shown).
TEST_F(ScreenLayout, TheFirstThrowSetupOfAMatchKeepsItsBoxesApart) {
  ASSERT_TRUE(Open(4242, 0));
  std::string error;
  UiElement* strip = UiScript::Find("MultiplayerCanvas/ScorePanel", error);
  ASSERT_NE(strip, nullptr) << error;
  // The strip is switched on directly, which puts its box on the screen without a match having to
  // be started.
  strip->Object().SetActive(true);
  // Sliders and their labels are listed separately, so a label lying over its own slider counts as
  // an overlap as well.
  ExpectApart("the throw setup",
              {"HoleCanvasGroup/Header",
               "Header/HoleNameText",
               "Header/TeeLengthImage",
               "Header/BasketLengthImage",
               "HoleCanvasGroup/HolePlayerSummary",
               "HoleCanvasGroup/TooltipPanelPowerMeter",
               "MultiplayerCanvas/ScorePanel",
               "PreThrowPanel/OpenPreThrowMenu",
               "PreThrowPanel/CycleThrowType",
               "PreThrowPanel/CycleThrowPace",
               "PreThrowPanel/CycleThrowScale",
               "PreThrowPanel/OpenDiscs",
               "PreThrowPanel/OpenThrowInput",
               "TripleClickUI/LeanSlider",
               "LeanSlider/LeanLabel",
               "TripleClickUI/MeterBar",
               "TripleClickUI/ThrowButton",
               "HoleCanvasGroup/ZoomSlider",
               "ZoomSlider/ZoomLabel",
               "HoleCanvasGroup/DiscAngleSlider",
               "DiscAngleSlider/DiscAngleLabel"});
}

}  // namespace
}  // namespace kestrin::testing

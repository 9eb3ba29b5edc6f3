// Every page and dialog that opens over another screen hides it as the player sees it: nothing
// of the screen beneath shows through or peeks out cut, nothing is drawn over it, and its own
// buttons do not overlap.
#include <string>
#include <vector>

#include "menus/MenuFixture.h"
#include "support/CoverCheck.h"

namespace kestrin::testing {
namespace {

struct CoverCase {
  const char* name;
  bool fromMainMenu;               // the main menu's pages, else the play menu's home screen
  std::vector<std::string> press;  // what the player taps, in order
  const char* cover;               // the panel on top
};

std::ostream& operator<<(std::ostream& out, const CoverCase& c) { return out << c.name; }

class ScreenCover : public MenuFixture, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(ScreenCover, ThePanelOnTopCoversWhatIsBeneath) {
  const CoverCase& c = GetParam();
  if (c.fromMainMenu)
    main->OpenMainMenu();
  else
    OpenPlayMenuCanvas();
  Frames(1);
  for (const std::string& path : c.press) {
    ASSERT_TRUE(Shown(path)) << path << " is not there to press";
    Press(path);
    Frames(1);
  }
  std::string error;
  UiElement* cover = UiScript::Find(c.cover, error);
  ASSERT_NE(cover, nullptr) << error;
  ASSERT_TRUE(cover->Visible()) << c.cover << " did not open";
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Ui::SetScreenSize(w, h);
    const auto faults = CoverFaults(*cover);
    EXPECT_TRUE(faults.empty()) << c.cover << ":" << Joined(faults);
  }
}

const std::vector<std::string> kToShop = {"Home/DiscsButton", "Discs/ProShopButton"};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

INSTANTIATE_TEST_SUITE_P(
    PagesAndDialogs, ScreenCover,
    ::testing::Values(
        CoverCase{"EditProfileOverThePlayerPage", false, {"Home/PlayerButton", "Player/EditProfileButton"}, "EditPlayer"},
        CoverCase{"CoinsOverTheHomeScreen", false, {"Global/PlayerSummary/GetCoinsButton"}, "GetCoins"},
        CoverCase{"TheMoldListOverTheDiscsPage", false, kToShop, "ProShopMoldsPanel"},
        CoverCase{"AMoldsOfferOverTheMoldList", false, Then(kToShop, {"ProShopMoldsPanel/Grid/MoldControl1"}),
                  "ProShopPanel"},
        CoverCase{"TheBagOverTheDiscsPage", false, {"Home/DiscsButton", "Discs/MyBagButton"}, "MyDiscsPanel"},
        CoverCase{"TheTooltipsQuestionOverTheSettings", false, {"Home/SettingsButton", "Settings/TooltipsButton"},
                  "DisableTooltips/Box"},
        CoverCase{"GameServicesOverTheSettings", false, {"Home/SettingsButton", "Settings/GameServicesButton"},
                  "GameServices"},
        CoverCase{"OptionsOverTheMainMenu", true, {"MainMenu/OptionsButton"}, "Options"},
        CoverCase{"TheResetQuestionOverTheOptions", true, {"MainMenu/OptionsButton", "Options/ResetButton"},
                  "ResetConfirmation/Box"}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrin::testing

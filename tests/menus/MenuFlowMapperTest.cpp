/*
 * Checks which panels are switched on after the open and close calls of MenuFlowMapper. The first
 * test runs a table of cases: each goes to the parent page, takes a snapshot of the listed panels,
 * opens, compares, closes and compares again. The second checks that opening the settings sets a
 * game-services button anew. The cases share one scene, so each has to end on the home screen for
 * the next to start from a known state.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "menus/MenuFixture.h"

namespace kestrin::testing {
namespace {

class MenuFlowMapperTest : public MenuFixture {
 protected:
  // Records each panel's own active flag by name. It dereferences every handle, so the null check
  // at the start of the test has to come before the first call.
  std::map<std::string, bool> Active() {
    std::map<std::string, bool> state;
    for (auto& [name, panel] : Panels()) state[name] = panel->Get()->ActiveSelf();
    return state;
  }
  std::vector<std::pair<std::string, Handle<SceneObject>*>> Panels() {
    return {{"Global", &flow->GlobalPanel},
            {"Home", &flow->MainMenuPanel},
            {"PlayMenu", &flow->PlayMenuPanel},
            {"Player", &flow->PlayerMenuPanel},
            {"GetCoins", &flow->GetCoinPanel},
            {"Discs", &flow->DiscsPanel},
            {"Attributes", &flow->PlayerAttributesPanel},
            {"Settings", &flow->SettingsPanel},
            {"Info", &flow->InfoPanel},
            {"Audio", &flow->AudioPanel},
            {"Controls", &flow->ControlsPanel},
            {"Stats", &flow->StatsPanel},
            {"FlyBy", &flow->FlyByPanel}};
  }
};

TEST_F(MenuFlowMapperTest, EveryOpenShowsItsPanelHidesItsParentAndItsCloseRestoresThem) {
  // The count guards the list: a panel added to Panels() needs this number raised too.
  ASSERT_EQ(Panels().size(), 13u);
  for (auto& [name, panel] : Panels()) ASSERT_NE(panel->Get(), nullptr) << name;
  OpenPlayMenuCanvas();
  // "before" leads to the page the panel opens from and does nothing when that is the home screen;
  // "hides" names the panels that opening must switch off.
  struct Case {
    const char* name;
    std::function<void()> before, open, close;
    std::vector<std::string> hides;
    std::string shows;
  };
  MenuFlowMapper& f = *flow;
  auto none = [] {};
  auto toPlayer = [&f] { f.OpenPlayerMenuPanel(); };
  auto toSettings = [&f] { f.OpenSettingsPanel(); };
  const std::vector<Case> cases = {
      {"play", none, [&f] { f.OpenPlayMenuPanel(); }, [&f] { f.ClosePlayMenuPanel(); }, {"Global", "Home"}, "PlayMenu"},
      {"player", none, toPlayer, [&f] { f.ClosePlayerMenuPanel(); }, {"Global", "Home"}, "Player"},
      {"discs", none, [&f] { f.OpenDiscsPanel(); }, [&f] { f.CloseDiscsPanel(); }, {"Global", "Home"}, "Discs"},
      {"settings", none, toSettings, [&f] { f.CloseSettingsPanel(); }, {"Global", "Home"}, "Settings"},
      {"info", none, [&f] { f.OpenInfoPanel(); }, [&f] { f.CloseInfoPanel(); }, {"Global", "Home"}, "Info"},
      {"attributes",
       toPlayer,
       [&f] { f.OpenPlayerAttributesPanel(); },
       [&f] { f.ClosePlayerAttributesPanel(); },
       {"Player"},
       "Attributes"},
      {"stats", toPlayer, [&f] { f.OpenStatsPanel(); }, [&f] { f.CloseStatsPanel(); }, {"Player"}, "Stats"},
      {"audio", toSettings, [&f] { f.OpenAudioPanel(); }, [&f] { f.CloseAudioPanel(); }, {"Settings"}, "Audio"},
      {"controls",
       toSettings,
       [&f] { f.OpenControlsPanel(); },
       [&f] { f.CloseControlsPanel(); },
       {"Settings"},
       "Controls"},
      {"coins", none, [&f] { f.OpenGetCoinPanel(); }, [&f] { f.CloseGetCoinPanel(); }, {"Home"}, "GetCoins"},
  };
  const auto home = Active();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    const auto start = Active();
    c.open();
    auto opened = Active();
    EXPECT_TRUE(opened[c.shows]);
    for (const std::string& h : c.hides) EXPECT_FALSE(opened[h]) << h;
    // Panels outside the case must not change. For "attributes", Player goes off and Attributes
    // on, which leaves 11 of the 13 to match the snapshot; for "play" two are hidden, which leaves
    // 10.
    for (auto& [name, on] : opened) {
      if (name != c.shows && std::find(c.hides.begin(), c.hides.end(), name) == c.hides.end()) {
        EXPECT_EQ(on, start.at(name)) << name << " is left as it was";
      }
    }
    c.close();
    EXPECT_EQ(Active(), start);
    // Back to the home screen for the next case.
    if (f.PlayerMenuPanel->ActiveSelf()) f.ClosePlayerMenuPanel();
    // Needed after "audio" and "controls", whose close returns to the settings page and not to the
    // home screen. After the "settings" case the panel is already off and this is skipped.
    if (f.SettingsPanel->ActiveSelf()) f.CloseSettingsPanel();
    EXPECT_EQ(Active(), home);
  }
}

TEST_F(MenuFlowMapperTest, OpeningTheSettingsRefreshesTheGameServicesButtonsFirst) {
  OpenPlayMenuCanvas();
  OptionsManager::Instance()->DisableGameServices = true;
  Press("Home/SettingsButton");
  Press("Settings/GameServicesButton");
  EXPECT_TRUE(Shown("GameServices/EnableButton"));
  Press("GameServices/BackButton");
  Press("Settings/BackButton");
  OptionsManager::Instance()->DisableGameServices = false;
  // Switched off by hand so that only a refresh during the opening can turn it on again; without
  // this step the check could pass on a flag left over from before.
  settings->DisableGameServicesButton->SetActive(false);
  flow->OpenSettingsPanel();
  EXPECT_TRUE(settings->DisableGameServicesButton->ActiveSelf()) << "refreshed by the opening";
}

}  // namespace
}  // namespace kestrin::testing

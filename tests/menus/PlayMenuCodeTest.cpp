// The play menu hands holes on by code: the preview shows the code of the hole on show (and
// copies it), and the seed panel takes a code for seed, biome, tee and pin at once, refusing a
// mistyped one with the reason.
#include <algorithm>

#include "holegen/HoleCode.h"
#include "menus/PlayMenuFixture.h"
#include "platform/Clipboard.h"
#include "platform/ui/UiInputField.h"

namespace kestrin::testing {
namespace {

class PlayMenuCodeTest : public PlayMenuFixture {
 protected:
  void OpenInQuickPlay() {
    menu->OpenPlayMenu();
    Settle();
    if (rounds->CurrentThrowMode != ThrowMode::QuickPlay) menu->CycleThrowMode();
    Settle();
    ASSERT_EQ(rounds->CurrentThrowMode, ThrowMode::QuickPlay);
  }
  void Settle() { FinishPreview(300); }
  void TypeSeed(const std::string& text) {
    ASSERT_TRUE(Widget<UiButton>("PlayMenu/ManualSeedButton")->Press());
    Widget<UiInputField>("PlayMenu/ManualSeedPanel/ManualSeedInput")->SetText(text);
    Widget<UiButton>("PlayMenu/ManualSeedPanel/SetSeedButton")->Press();
  }
};

TEST_F(PlayMenuCodeTest, ACodeTypedInBuildsItsHoleAndThePreviewShowsTheSameCode) {
  OpenInQuickPlay();
  HoleCode wanted;
  wanted.Seed = 777;
  wanted.BiomeTypeId = 3;
  wanted.Tee = TeeLength::Gold;
  wanted.Basket = BasketLength::Red;
  // Typed as a player might: lower case, without the dash.
  std::string typed = wanted.Text();
  typed.erase(5, 1);
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  TypeSeed(typed);
  EXPECT_FALSE(Widget("PlayMenu/ManualSeedPanel")->Visible()) << TextOf("PlayMenu/ManualSeedMessageText");
  EXPECT_EQ(menu->ManualSeed, 777) << typed;
  Settle();
  HoleEngine& engine = *HoleEngine::Instance();
  EXPECT_EQ(engine.Seed, 777);
  EXPECT_EQ(engine.CurrentBiomeTypeId, 3);
  EXPECT_EQ(engine.CurrentTeeLength, TeeLength::Gold);
  EXPECT_EQ(engine.CurrentBasketLength, BasketLength::Red);
  EXPECT_EQ(TextOf("PlayMenu/CurrentHoleNumberText"), "777");
  EXPECT_EQ(TextOf("PlayMenu/CurrentHoleCodeText"), wanted.Text());

  Clipboard::SetText("");
  ASSERT_TRUE(Widget<UiButton>("PlayMenu/CopyHoleCodeButton")->Press());
  EXPECT_EQ(Clipboard::Text(), wanted.Text());
}

// The desert is in no row of the biome pager: its code's hole is still built in the desert and
// can be played, not built in the landscape the pager showed last.
TEST_F(PlayMenuCodeTest, ACodeOfALandscapeThePagerDoesNotOfferBuildsInThatLandscape) {
  OpenInQuickPlay();
  HoleCode desert;
  desert.Seed = 55446;
  desert.BiomeTypeId = 7;
  ASSERT_TRUE(std::none_of(menu->Biomes.begin(), menu->Biomes.end(), [](const BiomeData& b) { return b.BiomeTypeId == 7; }));
  TypeSeed(desert.Text());
  Settle();
  EXPECT_EQ(HoleEngine::Instance()->CurrentBiomeTypeId, 7);
  EXPECT_EQ(TextOf("PlayMenu/CurrentHoleCodeText"), desert.Text());
  EXPECT_TRUE(Widget("PlayMenu/PlayButton")->Visible());
}

TEST_F(PlayMenuCodeTest, AMistypedCodeKeepsTheHoleAndSaysWhatIsWrong) {
  menu->ManualSeed = 4242;
  OpenInQuickPlay();
  const std::string shown = TextOf("PlayMenu/CurrentHoleCodeText");
  std::string swapped = HoleCode::Parse(shown).Text();
  std::swap(swapped[7], swapped[8]);
  if (swapped[7] == swapped[8]) std::swap(swapped[8], swapped[9]);
  const std::pair<std::string, std::string> cases[] = {
      {swapped, "The check character does not match: a character is mistyped or two are swapped."},
      {"10001-14JA", "A hole code has 10 characters, this one has 9."},
      {"90001-14JAW", "The code was made by a newer version of the game (hole code version 9; this game reads version 1)."},
  };
  for (const auto& [typed, says] : cases) {
    TypeSeed(typed);
    EXPECT_TRUE(Widget("PlayMenu/ManualSeedPanel")->Visible()) << typed;
    EXPECT_EQ(TextOf("PlayMenu/ManualSeedMessageText"), says) << typed;
    EXPECT_EQ(menu->ManualSeed, 4242) << typed;
    ASSERT_TRUE(Widget<UiButton>("PlayMenu/ManualSeedPanel/CloseManualSeedButton")->Press());
  }
  EXPECT_EQ(TextOf("PlayMenu/CurrentHoleCodeText"), shown);
}

}  // namespace
}  // namespace kestrin::testing

namespace kestrin::testing {
namespace {

// The daily panel's board: the best ten, ranks shared as the board gives them, and the
// player's own place added only when it is below the ten.
TEST(DailyTopTen, ShowsTheBestTenAndThePlayersOwnPlaceBelowThem) {
  LeaderboardPage page;
  EXPECT_EQ(PlayMenuManager::TopTenText(page), "Nobody has finished it yet today.");
  for (int i = 1; i <= 12; ++i)
    page.Entries.push_back({i <= 2 ? 1 : i, "pl" + std::to_string(i), "P" + std::to_string(i), i <= 2 ? 1 : i + 1});
  page.Own = page.Entries[1];
  const std::string inTen = PlayMenuManager::TopTenText(page);
  EXPECT_EQ(inTen.substr(0, inTen.find('\n', inTen.find('\n', inTen.find('\n') + 1) + 1)),
            "Today's top ten\n1. P1 - 1 throw\n1. P2 - 1 throw");
  EXPECT_EQ(std::count(inTen.begin(), inTen.end(), '\n'), 10);
  EXPECT_EQ(inTen.find("P11"), std::string::npos);
  page.Own = page.Entries[11];
  const std::string below = PlayMenuManager::TopTenText(page);
  EXPECT_TRUE(below.ends_with("\n10. P10 - 11 throws\n...\n12. P12 - 13 throws")) << below;
}

}  // namespace
}  // namespace kestrin::testing

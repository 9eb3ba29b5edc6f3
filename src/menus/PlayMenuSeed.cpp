// The seed panel of quick play: a typed seed, or a hole code (seed, biome, tee and pin in one),
// builds that hole until the refresh button draws a new one.
#include <charconv>

#include "core/LogManager.h"
#include "holegen/DailyHole.h"
#include "holegen/HoleCode.h"
#include "persistence/DataAccess.h"
#include "progression/ServiceBoards.h"
#include "services/GameServicesManager.h"
#include "holeplay/RoundEngine.h"
#include "platform/Clipboard.h"
#include "menus/PlayMenuManager.h"
#include "menus/PlayMenuWidgets.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiText.h"

namespace kestrin {

using namespace playmenu;

// Reads the whole text as one number, or returns nothing. Spaces and tabs around it are dropped,
// so " 42 " gives 42, while "12abc", "+5" and an empty text are refused. -1 is a valid result and
// differs from nothing.
std::optional<int> PlayMenuManager::ParseSeed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return std::nullopt;
  const char* first = text.data() + begin;
  // end is the index of the last character kept, and from_chars wants one past it: for " 42 "
  // begin is 1, end is 2 and last points at index 3.
  const char* last = text.data() + end + 1;
  long long value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value);
  // ec catches text that is no number or overflows long long; ptr != last catches anything left
  // over after the digits.
  if (ec != std::errc() || ptr != last) return std::nullopt;
  if (value == -1) return -1;
  // The range is checked on the wide value before the cast, so a number too large is refused
  // instead of being cut down to some other seed.
  if (value < 0 || value > MaxSeed) return std::nullopt;
  return static_cast<int>(value);
}

// An empty message hides the text, which is how the callers clear an earlier complaint.
void PlayMenuManager::ShowSeedMessage(const std::string& message) {
  SetText(ManualSeedMessageText, message);
  Show(ManualSeedMessageText, !message.empty());
}

void PlayMenuManager::OpenManualSeed() {
  Click();
  if (ManualSeedInput) ManualSeedInput->SetText("");
  ShowSeedMessage("");
  Show(ManualSeedPanel, true);
}

void PlayMenuManager::CloseManualSeed() {
  Bad();
  Show(ManualSeedPanel, false);
}

// Tries the text as a seed first and as a hole code second, and returns true only when one of them
// was used. On failure ManualSeed is unchanged and the reason is shown in the panel.
bool PlayMenuManager::SetSeed() {
  const std::string typed = ManualSeedInput ? ManualSeedInput->Text() : std::string();
  std::optional<int> seed = ParseSeed(typed);
  // Not a number: a hole code, when it reads as one, brings its biome and lengths along.
  const bool looksLikeCode = !seed && typed.find_first_of("ABCDEFGHJKMNPQRSTVWXYZabcdefghjkmnpqrstvwxyz") != std::string::npos;
  // One letter from the list is enough to try a code, so "12x" gets the parser's own message,
  // while "12-3" falls through to the seed message.
  if (looksLikeCode) {
    try {
      // Parsing comes before the panel is hidden, so a bad code leaves it open with its message.
      const HoleCode code = HoleCode::Parse(typed);
      ShowSeedMessage("");
      Show(ManualSeedPanel, false);
      UseHoleCode(code);
      return true;
    } catch (const CodeError& e) {
      LogManager::Write("PlayMenu: '" + typed + "' is no hole code; keeping " + std::to_string(ManualSeed) + ".");
      std::string why = e.what();
      // The reason becomes a sentence in the panel. toupper needs a value in unsigned char range,
      // hence the cast, and an empty reason has no first character to raise.
      if (!why.empty()) why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
      ShowSeedMessage(why + ".");
      Bad();
      return false;
    }
  }
  if (!seed) {
    // The last seed stays and the panel stays open for another try.
    LogManager::Write("PlayMenu: '" + typed + "' is no seed; keeping " + std::to_string(ManualSeed) + ".");
    ShowSeedMessage("A seed is a whole number from 0 to " + std::to_string(MaxSeed) +
                    " (or -1 for a new one), or a hole code.");
    Bad();
    return false;
  }
  ManualSeed = *seed;
  ShowSeedMessage("");
  Show(ManualSeedPanel, false);
  RefreshHoleEngine(false);
  return true;
}

// Puts the menu into the state the code describes and builds the hole last, once mode, biome,
// lengths and seed are all set.
void PlayMenuManager::UseHoleCode(const HoleCode& code) {
  if (RoundEngine::Instance()->CurrentThrowMode != ThrowMode::QuickPlay) CycleThrowMode();
  bool listed = false;
  for (size_t i = 0; i < Biomes.size(); ++i)
    if (Biomes[i].BiomeTypeId == code.BiomeTypeId) {
      CurrentBiomeIndex = static_cast<int>(i);
      listed = true;
    }
  // With no match in the list the index has not moved, so the pager stays on its earlier biome.
  if (!Biomes.empty()) CurrentBiome = Biomes[static_cast<size_t>(CurrentBiomeIndex)];
  SelectTee(static_cast<int>(code.Tee), false);
  SelectBasket(static_cast<int>(code.Basket), false);
  BindBiomeData();
  if (!listed) {
    // A landscape the biome pager does not offer (the desert) is still the code's: the hole is
    // built in it, not in whatever the pager showed last.
    RoundEngine::Instance()->CurrentRound.CurrentBiomeTypeId = code.BiomeTypeId;
    // The label is set after the last BindBiomeData here, so no later binding of the pager's biome
    // in this method replaces it.
    SetText(BiomeLabelText, BiomeName(code.BiomeTypeId));
  }
  ManualSeed = code.Seed;
  RefreshThrowButton();
  RefreshHoleEngine(false);
}

// Fills the daily panel from one date: the hole, the player's stored result and the top ten all
// use the same day. If Today throws, the UTC date stands in and the panel still opens.
void PlayMenuManager::OpenDailyHole() {
  Click();
  CivilDate today;
  try {
    today = DailyHole::Today();
  } catch (const std::exception& e) {
    LogManager::Write(std::string("PlayMenu: ") + e.what() + ".");
    today = CivilDate::UtcToday();
  }
  const HoleCode code = DailyHole::For(today);
  SetText(DailyDateText, today.Text() + " (UTC) - " + BiomeName(code.BiomeTypeId));
  SetText(DailyCodeText, code.Text());
  const auto result = DataAccess::GetDailyResult(today.Text());
  SetText(DailyResultText, result ? "Your first go today: " + std::to_string(result->Throws) +
                                        (result->Throws == 1 ? " throw" : " throws")
                                  : "Not played yet today");
  Show(DailyHolePanel, true);
  ShowDailyTopTen(today.Text());
}

// Lists up to ten entries and adds the player's own line if it was not among them: someone in 14th
// place appears after "..." as "14." with name and throws. The match is by PlayerId, so equal
// names or ranks do not confuse it.
std::string PlayMenuManager::TopTenText(const LeaderboardPage& page) {
  if (page.Entries.empty()) return "Nobody has finished it yet today.";
  auto line = [](const LeaderboardEntry& e) {
    return std::to_string(e.Rank) + ". " + e.Name + " - " + std::to_string(e.Score) + (e.Score == 1 ? " throw" : " throws");
  };
  std::string text = "Today's top ten";
  bool ownShown = false;
  for (size_t i = 0; i < page.Entries.size() && i < 10; ++i) {
    text += "\n" + line(page.Entries[i]);
    ownShown = ownShown || (page.Own && page.Own->PlayerId == page.Entries[i].PlayerId);
  }
  // The player's own place, where it is below the ten.
  if (page.Own && !ownShown) text += "\n...\n" + line(*page.Own);
  return text;
}

// Shows a loading text, then replaces it when the scores or an error arrive. Without a services
// manager the text is left as it was.
void PlayMenuManager::ShowDailyTopTen(const std::string& day) {
  GameServicesManager* services = GameServicesManager::Instance();
  if (!services) return;
  SetText(DailyTopText, "Loading today's top ten...");
  Handle<UiText> top = DailyTopText;
  // The answer may come after the text is gone, so the callback holds a handle and checks it. It
  // does not capture this, which is why TopTenText has to stay static.
  services->LoadTopScores(ServiceBoards::Daily(day), 10, [top](const ServicesStatus& status, const LeaderboardPage& page) {
    UiText* text = top.Get();
    if (!text) return;
    text->Value = status.ok ? TopTenText(page) : "The top ten cannot be shown now (" + status.Name() + ").";
  });
}

void PlayMenuManager::CloseDailyHole() {
  Bad();
  Show(DailyHolePanel, false);
}

// Reads the code back from the label, so the hole played is the one on show even if the date has
// changed since the panel opened. That label must therefore hold nothing but the code.
void PlayMenuManager::PlayDailyHole() {
  Good();
  const std::string code = DailyCodeText ? DailyCodeText->Value : std::string();
  Show(DailyHolePanel, false);
  try {
    UseHoleCode(HoleCode::Parse(code));
  } catch (const CodeError& e) {
    LogManager::Write(std::string("PlayMenu: the daily hole's code: ") + e.what() + ".");
  }
}

void PlayMenuManager::CopyHoleCode() {
  const std::string code = CurrentHoleCodeText ? CurrentHoleCodeText->Value : std::string();
  // An empty label or "-" holds no code, so the clipboard keeps what it had.
  if (code.empty() || code == "-") {
    Bad();
    return;
  }
  Clipboard::SetText(code);
  Good();
  LogManager::Write("PlayMenu: copied the hole code " + code + ".");
}

// Forgets a typed seed or code: -1 asks for a new seed, so it is set before the rebuild.
void PlayMenuManager::RefreshHoleEngineClick() {
  ManualSeed = -1;
  RefreshHoleEngine(false);
}

}  // namespace kestrin

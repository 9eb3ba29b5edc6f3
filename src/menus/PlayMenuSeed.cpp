// The seed panel of quick play: a typed seed builds that hole until the refresh button draws
// a new one.
#include <charconv>

#include "core/LogManager.h"
#include "menus/PlayMenuManager.h"
#include "menus/PlayMenuWidgets.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiText.h"

namespace kestrin {

using namespace playmenu;

std::optional<int> PlayMenuManager::ParseSeed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return std::nullopt;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  long long value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  if (value == -1) return -1;
  if (value < 0 || value > MaxSeed) return std::nullopt;
  return static_cast<int>(value);
}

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

bool PlayMenuManager::SetSeed() {
  const std::string typed = ManualSeedInput ? ManualSeedInput->Text() : std::string();
  std::optional<int> seed = ParseSeed(typed);
  if (!seed) {
    // The last seed stays and the panel stays open for another try.
    LogManager::Write("PlayMenu: '" + typed + "' is no seed; keeping " + std::to_string(ManualSeed) + ".");
    ShowSeedMessage("A seed is a whole number from 0 to " + std::to_string(MaxSeed) + " (or -1 for a new one).");
    Bad();
    return false;
  }
  ManualSeed = *seed;
  ShowSeedMessage("");
  Show(ManualSeedPanel, false);
  RefreshHoleEngine(false);
  return true;
}

void PlayMenuManager::RefreshHoleEngineClick() {
  ManualSeed = -1;
  RefreshHoleEngine(false);
}

}  // namespace kestrin

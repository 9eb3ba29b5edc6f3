/*
 * Turns the stored option rows into typed settings fields and hands the graphics quality to the
 * renderer. Load fetches the rows, and RefreshValues looks up each row's name in three tables of
 * key, member and fallback, one table per value type; USER_ID is handled on its own. Load has to
 * run before RefreshValues, which reads only the rows already held in Options. A row whose name
 * matches nothing is skipped without a log line.
 */
#include "options/OptionsManager.h"

#include <algorithm>

#include "core/LogManager.h"
#include "persistence/DataAccess.h"
#include "persistence/DecimalText.h"
#include "persistence/KestrinDatabaseManager.h"
#include "platform/render/RenderSettings.h"

namespace kestrin {

void OptionsManager::Init() {
  Load();
  RefreshValues();
  // Set even when no database was ready; the fields then keep the values they had.
  Loaded = true;
}

void OptionsManager::Load() {
  auto* database = KestrinDatabaseManager::Instance();
  if (database && database->Initialized)
    Options = DataAccess::GetOptions();
  else
    Options.clear();
}

std::string OptionsManager::SliderText(float value) { return FormatTwoDecimals(value); }

namespace {
// Ties a row name to the field it fills, so one loop can serve a whole value type. The fallbacks
// repeat the initial values in the class, so change both together.
template <typename T>
struct Field {
  const char* key;
  T OptionsManager::*member;
  T fallback;
};

const Field<float> floatFields[] = {
    {"MUSIC_VOLUME", &OptionsManager::MusicVolume, 0.25f},
    {"SFX_VOLUME", &OptionsManager::SFXVolume, 0.6f},
    {"TWIST_SENSITIVITY", &OptionsManager::TwistSensitivity, 0.5f},
    {"PINCH_SENSITIVITY", &OptionsManager::PinchSensitivity, 0.5f},
};
const Field<bool> boolFields[] = {
    {"SHOW_ALPHA_MESSAGE", &OptionsManager::ShowAlphaMessage, true},
    {"DISABLE_GAME_SERVICES", &OptionsManager::DisableGameServices, false},
    {"SHOW_TOOLTIPS", &OptionsManager::ShowTooltips, true},
    {"TOOLTIP_SHOWN_POWER_METER", &OptionsManager::TooltipShownPowerMeter, false},
    {"TOOLTIP_SHOWN_THROW_SETTINGS", &OptionsManager::TooltipShownThrowSettings, false},
    {"TOOLTIP_SHOWN_SLIDERS", &OptionsManager::TooltipShownSliders, false},
    {"TOOLTIP_SHOWN_GAME_MODE", &OptionsManager::TooltipShownGameMode, false},
    {"TOOLTIP_SHOWN_BIOMES", &OptionsManager::TooltipShownBiomes, false},
    {"TOOLTIP_SHOWN_COURSES", &OptionsManager::TooltipShownCourses, false},
    {"TOOLTIP_SHOWN_TEEPIN", &OptionsManager::TooltipShownTeePin, false},
    {"TOOLTIP_SHOWN_WELCOME_MESSAGE", &OptionsManager::TooltipShownWelcomeMessage, false},
};
const Field<int> intFields[] = {
    {"CURRENT_TEE_INDEX", &OptionsManager::CurrentTeeIndex, 1},
    {"CURRENT_BASKET_INDEX", &OptionsManager::CurrentBasketIndex, 1},
    {"GRAPHICS_QUALITY", &OptionsManager::GraphicsQuality, 2},
};

void LogBadValue(const OptionData& row) {
  // A damaged row must not stop the game from starting: the field takes its default.
  LogManager::Write("OptionsManager: Option " + row.OptionName + " has the value '" + row.OptionValue +
                    "', which cannot be read; using the default.");
}

// Returns true once the name is known, even if the value was bad, so the caller stops trying the
// other tables.
template <typename T, size_t N, typename Parse>
bool Apply(OptionsManager& options, const OptionData& row, const Field<T> (&fields)[N], Parse parse) {
  for (const Field<T>& field : fields) {
    if (row.OptionName != field.key) continue;
    if (auto value = parse(row.OptionValue)) {
      options.*field.member = *value;
    } else {
      options.*field.member = field.fallback;
      LogBadValue(row);
    }
    return true;
  }
  return false;
}
}  // namespace

void OptionsManager::RefreshValues() {
  for (const OptionData& row : Options) {
    if (Apply(*this, row, floatFields, [](const std::string& t) { return ParseDecimal(t); })) continue;
    if (Apply(*this, row, boolFields, [](const std::string& t) { return ParseBoolean(t); })) continue;
    if (Apply(*this, row, intFields, [](const std::string& t) { return ParseInteger(t); })) {
      // A number such as 7 parses well and gets past Apply, so the range is checked here and 2
      // takes its place.
      if (row.OptionName == "GRAPHICS_QUALITY" && (GraphicsQuality < 0 || GraphicsQuality > 2)) {
        LogBadValue(row);
        GraphicsQuality = 2;
      }
      continue;
    }
    if (row.OptionName == "USER_ID" && !row.OptionValue.empty()) {
      // An unreadable id is logged and UserId stays as it was; there is no fallback for it.
      if (auto id = Guid::Parse(row.OptionValue))
        UserId = *id;
      else
        LogBadValue(row);
    }
  }
  ApplyGraphicsQuality();
}

void OptionsManager::ApplyGraphicsQuality() const {
  // The field is public and can be set without passing RefreshValues, so it is clamped again: 5
  // becomes 2. The enum needs its namespace because the plain name means the int field here.
  RenderSettings::SetQuality(static_cast<kestrin::GraphicsQuality>(std::clamp(GraphicsQuality, 0, 2)));
}

}  // namespace kestrin

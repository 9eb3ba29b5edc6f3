/*
 * Checks how rows of text in the Options table become typed fields of the options singleton, and
 * how slider values are turned back into text. A test usually starts a database, changes rows
 * through its own connection, calls Init and reads the fields. Fields are often set to another
 * value first, which shows whether Init wrote them or left them alone. Init can be called
 * repeatedly, and each call reads the table again.
 */
#include <clocale>

#include "persistence/DatabaseFixture.h"
#include "core/LogManager.h"
#include "options/OptionsManager.h"
#include "platform/render/RenderSettings.h"

namespace kestrin::testing {
namespace {

// Builds on the fixture that does not start the database, because some tests need an older file or
// none at all.
class OptionsManagerTest : public DatabaseFixture {
 protected:
  OptionsManager& Options() { return *OptionsManager::Instance(); }
  // Changes existing rows only; a name without a row is silently left out. The connection closes
  // on return, before Init reads the table.
  void Set(const std::string& name, const std::string& value) {
    Connection c(Live());
    Statement s(c.Handle(), "UPDATE Options SET OptionValue = ?1 WHERE OptionName = ?2;");
    s.Bind(1, value).Bind(2, name).Run();
  }
};

TEST_F(OptionsManagerTest, FreshDatabaseGivesTheDefaultsAndAnId) {
  Start();
  Options().Init();
  EXPECT_TRUE(Options().Loaded);
  EXPECT_EQ(Options().MusicVolume, 0.25f);
  EXPECT_EQ(Options().SFXVolume, 0.6f);
  EXPECT_TRUE(Options().ShowAlphaMessage);
  EXPECT_TRUE(Options().ShowTooltips);
  EXPECT_FALSE(Options().TooltipShownTeePin);
  EXPECT_EQ(Options().CurrentTeeIndex, 1);
  EXPECT_FALSE(Options().UserId.IsEmpty());
  // The id in memory must be the stored one, or the player would get another identity at the next
  // start.
  EXPECT_EQ(Options().UserId.ToString(), Scalar("SELECT OptionValue FROM Options WHERE OptionName = 'USER_ID';"));
}

TEST_F(OptionsManagerTest, FileWithoutAnIdLeavesItZero) {
  BuildAt("1.0.0");
  // Marks the file as ready by hand instead of going through Start(), so Init meets it as version
  // 1.0.0 left it, without an id.
  Manager().Initialized = true;
  Options().Init();
  EXPECT_TRUE(Options().UserId.IsEmpty());
  EXPECT_EQ(Options().CurrentBasketIndex, 1);
}

TEST_F(OptionsManagerTest, NoDatabaseKeepsEveryField) {
  // 0.9 is not the default of 0.25, so finding it afterwards shows that Init left the field alone.
  // Loaded is set even so.
  Options().MusicVolume = 0.9f;
  Options().Init();
  EXPECT_EQ(Options().MusicVolume, 0.9f);
  EXPECT_TRUE(Options().Loaded);
}

TEST_F(OptionsManagerTest, SliderValuesAreStoredInTwoDecimalsWhateverTheLocale) {
  Start();
  // A locale with a decimal comma must not leak into the stored text.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The text setlocale returns may be overwritten by the next call, so it is copied before the
  // locale changes. The locale belongs to the whole process and has to be put back.
  std::string saved = previous ? previous : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  DataAccess::SaveOption("MUSIC_VOLUME", OptionsManager::SliderText(0.333f));
  DataAccess::SaveOption("SFX_VOLUME", OptionsManager::SliderText(0.6f));
  DataAccess::SaveOption("TWIST_SENSITIVITY", OptionsManager::SliderText(1.0f));
  DataAccess::SaveOption("PINCH_SENSITIVITY", OptionsManager::SliderText(0.006f));
  std::setlocale(LC_NUMERIC, saved.c_str());

  // 0.333 becomes 0.33, 0.006 rounds up to 0.01, and 0.6 and 1 are filled up to two decimals, each
  // with a point.
  EXPECT_EQ(Scalar("SELECT group_concat(OptionValue, ' ') FROM Options WHERE OptionName IN "
                   "('MUSIC_VOLUME','SFX_VOLUME','TWIST_SENSITIVITY','PINCH_SENSITIVITY');"),
            "0.33 0.60 1.00 0.01");
  Options().Init();
  EXPECT_EQ(Options().MusicVolume, 0.33f);
  EXPECT_EQ(Options().SFXVolume, 0.6f);
  EXPECT_EQ(Options().TwistSensitivity, 1.0f);
}

TEST_F(OptionsManagerTest, ValueFormsThatAreRead) {
  Start();
  struct Case {
    const char* value;
    float read;
  };
  for (Case c : {Case{"0.6", 0.6f}, {"0.60", 0.6f}, {"1", 1.0f}, {"0,75", 0.75f}, {" 0.5 ", 0.5f}}) {
    Set("SFX_VOLUME", c.value);
    // Without this reset, the second form of 0.6 would pass on the value left by the first.
    Options().SFXVolume = -1;
    Options().Init();
    EXPECT_EQ(Options().SFXVolume, c.read) << c.value;
  }
  for (const char* truth : {"true", "TRUE", "True"}) {
    Set("DISABLE_GAME_SERVICES", truth);
    Options().Init();
    EXPECT_TRUE(Options().DisableGameServices) << truth;
  }
}

TEST_F(OptionsManagerTest, UnreadableValuesFallBackToTheDefaultAndTheRestStillLoads) {
  Start();
  LogManager::Instance()->Touch();
  Set("MUSIC_VOLUME", "loud");
  Set("SHOW_TOOLTIPS", "yes");
  Set("CURRENT_TEE_INDEX", "2.5");
  Set("USER_ID", "not-a-guid");
  Set("SHOW_ALPHA_MESSAGE", "false");  // after the bad rows in table order
  Set("CURRENT_BASKET_INDEX", "2");
  // Both fields start away from their defaults, so the fallback has to write the default and not
  // merely skip the row.
  Options().MusicVolume = 0.8f;
  Options().ShowTooltips = false;
  Options().Init();
  EXPECT_EQ(Options().MusicVolume, 0.25f);
  EXPECT_TRUE(Options().ShowTooltips);
  EXPECT_EQ(Options().CurrentTeeIndex, 1);
  // An unreadable id is read as empty; Init does not make up a new one.
  EXPECT_TRUE(Options().UserId.IsEmpty());
  EXPECT_FALSE(Options().ShowAlphaMessage);
  EXPECT_EQ(Options().CurrentBasketIndex, 2);
  EXPECT_TRUE(Options().Loaded);
  std::string log = SessionLog();
  EXPECT_NE(log.find("Option MUSIC_VOLUME has the value 'loud'"), std::string::npos);
  EXPECT_NE(log.find("Option SHOW_TOOLTIPS has the value 'yes'"), std::string::npos);
}

TEST_F(OptionsManagerTest, LaterRowsOfTheSameNameWin) {
  Start();
  {
    Connection c(Live());
    // The table accepts a second row of the same name. Rows are read in order, so 0.9 replaces the
    // value from the earlier row.
    c.Execute("INSERT INTO Options VALUES('PINCH_SENSITIVITY','0.9');");
  }
  Options().Init();
  EXPECT_EQ(Options().PinchSensitivity, 0.9f);
}

// A missing row keeps the full picture; a stored one is handed to the renderer; one that is not
// a quality falls back to High and says so.
TEST_F(OptionsManagerTest, TheGraphicsQualityRowReachesTheRenderer) {
  // field is the number kept in the options and drawn is what the renderer is told. A missing row
  // and an unusable value both end at High, but only the unusable value is logged.
  struct Case {
    const char* value;  // nullptr: no row
    int field;
    GraphicsQuality drawn;
    bool logged;
  } cases[] = {{nullptr, 2, GraphicsQuality::High, false}, {"0", 0, GraphicsQuality::Low, false},
               {"1", 1, GraphicsQuality::Medium, false}, {"7", 2, GraphicsQuality::High, true},
               {"low", 2, GraphicsQuality::High, true}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "no row");
    {
      Connection db(Live());
      // Later rows win, so the row of the pass before has to go first.
      db.Execute("DELETE FROM Options WHERE OptionName = 'GRAPHICS_QUALITY';");
      if (c.value) db.Execute(std::string("INSERT INTO Options VALUES('GRAPHICS_QUALITY','") + c.value + "');");
    }
    // Starting the renderer at Medium means that High can only come from Init handing it over,
    // also when the row is missing.
    RenderSettings::SetQuality(GraphicsQuality::Medium);
    Options().GraphicsQuality = 2;
    Options().Init();
    EXPECT_EQ(Options().GraphicsQuality, c.field);
    EXPECT_EQ(RenderSettings::Quality(), c.drawn);
    // The log keeps growing over the passes; the quoted value is what ties a message to its own
    // case.
    const std::string said = std::string("Option GRAPHICS_QUALITY has the value '") + (c.value ? c.value : "") + "'";
    EXPECT_EQ(SessionLog().find(said) != std::string::npos, c.logged);
  }
}

}  // namespace
}  // namespace kestrin::testing

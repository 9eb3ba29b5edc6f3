/*
 * Builds the main menu and the play menu in code: two canvases with their pages, dialogs and
 * buttons, and the wiring from each button to the manager that acts on it. AddMenuScreens is the
 * entry. It makes the managers on inactive objects, lets the Build functions create widgets
 * through Kit and store them in the managers' fields, then switches pages off and wakes the
 * managers. A press runs a lambda that calls MainMenuManager, MenuFlowMapper, PlayerPanels or
 * SettingsPanels, which show and hide pages through those stored fields. PlayerManager must be
 * reachable before the build, because the header and the disc pages use its instance straight
 * away.
 */
#include "scene/MenuScreens.h"

#include "scene/EquipmentScreens.h"
#include "scene/Icons.h"

#include <functional>
#include <string>
#include <vector>

#include <algorithm>

#include "equipment/DiscsUI.h"
#include "audio/MenuSounds.h"
#include "equipment/MoldShopOffer.h"
#include "equipment/MoldsUI.h"
#include "formulas/Utility.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuFlowMapper.h"
#include "menus/MenuManager.h"
#include "menus/PlayMenuManager.h"
#include "menus/PlayerPanels.h"
#include "menus/SettingsPanels.h"
#include "persistence/UpgradeChain.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiToggle.h"
#include "progression/PlayerControl.h"
#include "progression/PlayerManager.h"
#include "startup/KestrinCore.h"

#ifndef KESTRIN_VERSION
// A build may define the version itself. This fallback keeps the string concatenation in
// BuildMainMenu compiling, and the menu then reads "Version 0.0.0".
#define KESTRIN_VERSION "0.0.0"
#endif

namespace kestrin {

namespace {

// The look of the menus, as an editor would set it.
const vec4 kBackdrop{0.06f, 0.17f, 0.12f, 1};
const vec4 kPageColor{0.07f, 0.09f, 0.11f, 1};
const vec4 kDim{0, 0, 0, 0.6f};
// Marks the buttons that leave, refuse or erase: Back, the last answer of a dialog, Quit and Reset
// Game.
const vec4 kBackColor{0.42f, 0.22f, 0.20f, 1};
const vec4 kCoin{1.0f, 0.84f, 0.25f, 1};
// On the 1280 x 720 reference screen a centred page of this size leaves 50 pixels at each side and
// 30 above and below. It therefore covers the player summary bar, which lies between 16 and 112
// from the top.
const vec2 kPageSize{1180, 660};
// ColumnButton steps by 100 pixels, so a height of 84 leaves a gap of 16. A taller button needs a
// larger step there too.
const vec2 kButtonSize{400, 84};

using Action = std::function<void()>;

// Creates named widgets under a parent and returns plain pointers to them; the world makes the
// objects and nothing here deletes them. The kit is a local of AddMenuScreens, so a click handler
// must capture the manager it calls and not the kit, which is gone by the time anyone presses a
// button.
class Kit {
 public:
  explicit Kit(World& world) : w(world) {}
  kestrin::World& Scene() { return w; }

  // A null parent is passed on as a null transform. AddMenuScreens uses that for the two canvases,
  // which hang under no other object.
  SceneObject* Object(const std::string& name, SceneObject* parent) {
    return w.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  }
  template <typename T>
  T* Add(const std::string& name, SceneObject* parent) {
    return Object(name, parent)->AddComponent<T>();
  }
  // A see-through container filling its parent (hits pass through it).
  SceneObject* Group(const std::string& name, SceneObject* parent) {
    auto* p = Add<UiPanel>(name, parent);
    p->Color.a = 0;
    // Filling the parent without a margin makes the children's anchors and offsets measure from
    // the same corners as the parent's own, so a group can be put between them without moving
    // anything.
    p->Stretch(0);
    return &p->Object();
  }
  // A centred page with its title along the top.
  SceneObject* Page(const std::string& name, SceneObject* parent, const std::string& title, vec2 size = kPageSize) {
    // The page is returned switched on, unlike a Dialog. Whoever builds one has to switch it off,
    // at once or, for the pages held by the flow, at the end of AddMenuScreens.
    auto* p = Add<UiPanel>(name, parent);
    p->Color = kPageColor;
    p->Place({0.5f, 0.5f}, size);
    // The title takes the band from 16 to 86 pixels below the page's top, so page content has to
    // start lower; the highest row used here starts at 96. Offsets count downwards, which is why
    // widgets anchored to a bottom edge have negative ones.
    Text("Title", &p->Object(), title, {0.5f, 0}, {size.x - 40, 70}, {0, 16}, 40, {0.5f, 0})->Bold = true;
    return &p->Object();
  }
  // A full-screen dimmer holding a small box with a message and two answers.
  SceneObject* Dialog(const std::string& name, SceneObject* parent, const std::string& message, const std::string& yes,
                      Action onYes, const std::string& no, Action onNo) {
    auto* dim = Add<UiPanel>(name, parent);
    dim->Color = kDim;
    dim->CornerRadius = 0;
    dim->Stretch(0);
    dim->OnTop = true;  // above every page of the canvas, whichever was made later
    auto* box = Add<UiPanel>("Box", &dim->Object());
    box->Color = kPageColor;
    box->Place({0.5f, 0.5f}, {720, 340});
    Text("Message", &box->Object(), message, {0.5f, 0}, {660, 150}, {0, 24}, 36, {0.5f, 0});
    // An empty `yes` makes a dialog with one answer: this button is left out, so onYes may be
    // null, and the other one moves to the centre. With both, the 300 wide buttons sit at -165 and
    // 165, spanning -315 to -15 and 15 to 315, a gap of 30 inside the 720 wide box.
    if (!yes.empty())
      Button("YesButton", &box->Object(), yes, {0.5f, 1}, {300, 84}, {-165, -28}, std::move(onYes), {0.5f, 1});
    Button("NoButton", &box->Object(), no, {0.5f, 1}, {300, 84}, {yes.empty() ? 0.0f : 165.0f, -28}, std::move(onNo),
           {0.5f, 1})
        ->Color = kBackColor;
    // Dialogs start hidden, so a builder only has to store the returned object for the manager
    // that will show it. The dimmer is what gets returned, and switching it takes the box and its
    // buttons along.
    dim->Object().SetActive(false);
    return &dim->Object();
  }
  UiText* Text(const std::string& name, SceneObject* parent, const std::string& value, vec2 anchor, vec2 size,
               vec2 offset, float fontSize, vec2 pivot) {
    auto* t = Add<UiText>(name, parent);
    t->Value = value;
    t->FontSize = fontSize;
    t->Place(anchor, size, offset, pivot);
    return t;
  }
  UiButton* Button(const std::string& name, SceneObject* parent, const std::string& label, vec2 anchor, vec2 size,
                   vec2 offset, Action onClick, vec2 pivot) {
    auto* b = Add<UiButton>(name, parent);
    b->Label = label;
    b->Place(anchor, size, offset, pivot);
    // The handler is added to the button's event instead of replacing what is there, so one button
    // can have several. BuildDiscs relies on this to attach closing actions to buttons it did not
    // make.
    b->OnClick.Add(std::move(onClick));
    return b;
  }
  // The n-th button of a centred column that starts `top` pixels below the parent's top.
  UiButton* ColumnButton(const std::string& name, SceneObject* parent, const std::string& label, int n, Action onClick,
                         float top = 110) {
    // With the default top, button 0 starts at 110 and button 4 at 510, ending at 594 on a 660
    // high page. That is level with the Back button but not over it: the column keeps to the
    // middle 400 pixels, while Back ends 264 pixels from the left edge.
    return Button(name, parent, label, {0.5f, 0}, kButtonSize, {0, top + n * 100.0f}, std::move(onClick), {0.5f, 0});
  }
  // The page's way back, bottom left.
  UiButton* Back(SceneObject* parent, Action onClick, const std::string& label = "Back") {
    // Each page's button gets the same object name, so a search for "BackButton" has to start from
    // the page that is meant.
    auto* b = Button("BackButton", parent, label, {0, 1}, {240, 84}, {24, -24}, std::move(onClick), {0, 1});
    b->Color = kBackColor;
    return b;
  }
  // A labelled slider row of a settings page.
  UiSlider* Slider(const std::string& name, SceneObject* parent, const std::string& label, int row) {
    // Row 0 has its label at 140 and its slider from 190 to 250; row 1 starts at 270. Range, value
    // and change handler are not set here: the builders just hand the slider to the manager that
    // owns the setting.
    float y = 140 + row * 130.0f;
    Text(name + "Label", parent, label, {0.5f, 0}, {700, 44}, {0, y}, 30, {0.5f, 0});
    auto* s = Add<UiSlider>(name, parent);
    s->Place({0.5f, 0}, {700, 60}, {0, y + 50}, {0.5f, 0});
    return s;
  }
  // The group decides which toggles exclude each other. Toggles that answer the same question must
  // be given the same group, and different questions need different groups.
  UiToggle* Toggle(const std::string& name, SceneObject* parent, const std::string& label, vec2 offset,
                   const Handle<UiToggleGroup>& group) {
    auto* t = Add<UiToggle>(name, parent);
    t->Label = label;
    t->Group = group;
    t->Place({0.5f, 0}, {300, 70}, offset, {0.5f, 0});
    return t;
  }

 private:
  World& w;
};

// --- Main menu -------------------------------------------------------------------------------

void BuildMainMenu(Kit& k, MainMenuManager& m, SceneObject* canvas) {
  using Link = MainMenuManager::Link;
  // Siblings are drawn in the order they are made, so the backdrop comes first and lies behind the
  // menu and its pages.
  auto* screen = k.Add<UiPanel>("Screen", canvas);
  screen->Color = kBackdrop;
  screen->CornerRadius = 0;
  screen->Stretch(0);
  k.Text("TitleText", &screen->Object(), "Kestrin Disc Golf", {0.5f, 0}, {1100, 120}, {0, 40}, 72, {0.5f, 0})->Bold =
      true;
  m.VersionText = k.Text("VersionText", &screen->Object(), std::string("Version ") + KESTRIN_VERSION, {1, 1}, {360, 40},
                         {-20, -16}, 22, {1, 1});
  m.Screen = &screen->Object();

  // The one group of this canvas that stays on after the build; the pages are switched off at the
  // end of this function and the dialogs hide themselves.
  SceneObject* main = k.Group("MainMenu", canvas);
  k.ColumnButton(
       "PlayButton", main, "Play", 0, [&m] { m.Play(); }, 200)
      ->FontSize = 40;
  k.ColumnButton(
      "OptionsButton", main, "Options", 1, [&m] { m.OpenOptions(); }, 200);
  k.ColumnButton(
      "AboutButton", main, "About", 2, [&m] { m.OpenAboutPage(); }, 200);
  k.ColumnButton(
       "QuitButton", main, "Quit", 3, [&m] { m.OpenQuitConfirmation(); }, 200)
      ->Color = kBackColor;
  struct LinkButton {
    const char* name;
    const char* label;
    Link link;
  };
  const LinkButton links[] = {{"WebButton", "Web", Link::GameWebPage},
                              {"NewsButton", "News", Link::Social1},
                              {"CommunityButton", "Community", Link::Social2},
                              {"MakerButton", "Maker", Link::MakerWebPage}};
  for (size_t i = 0; i < std::size(links); ++i) {
    // The link is copied into a local so that the lambda holds its own value. The table is a local
    // array and no longer exists when the button is pressed.
    Link link = links[i].link;
    k.Button(links[i].name, main, links[i].label, {0, 1}, {190, 64}, {24 + i * 205.0f, -24},
             [&m, link] { m.OpenLink(link); }, {0, 1})
        ->FontSize = 24;
  }
  // Raised to 70 pixels above the bottom edge to clear the version text, which takes the band from
  // 16 to 56 in the same corner.
  k.Button("SupporterButton", main, "Support us", {1, 1}, {240, 64}, {-24, -70}, [&m] { m.OpenPatreonPage(); }, {1, 1})
      ->FontSize = 24;
  m.MainMenuPanel = main;

  SceneObject* options = k.Page("Options", canvas, "Options", {900, 680});
  k.ColumnButton(
      "AudioButton", options, "Audio", 0, [&m] { m.OpenAudioOptions(); }, 100);
  k.ColumnButton(
      "TouchButton", options, "Touch", 1, [&m] { m.OpenTouchOptions(); }, 100);
  k.ColumnButton(
      "DatabaseButton", options, "Database", 2, [&m] { m.OpenDatabase(); }, 100);
  k.ColumnButton(
      "TooltipsButton", options, "Tooltips", 3, [&m] { m.OpenToggleTooltipsConfirmation(); }, 100);
  // The page's two ways out share its bottom row, clear of the column.
  k.Button("ResetButton", options, "Reset Game", {1, 1}, {240, 84}, {-24, -24}, [&m] { m.OpenResetConfirmation(); },
           {1, 1})
      ->Color = kBackColor;
  k.Back(options, [&m] { m.CloseOptions(); });
  m.OptionsMenuPanel = options;

  SceneObject* audio = k.Page("AudioOptions", canvas, "Audio", {900, 600});
  m.MusicVolumeSlider = k.Slider("MusicVolumeSlider", audio, "Music", 0);
  m.SFXVolumeSlider = k.Slider("SFXVolumeSlider", audio, "Sound Effects", 1);
  k.Back(audio, [&m] { m.CloseAudioOptions(); });
  m.AudioOptionsPanel = audio;

  SceneObject* touch = k.Page("TouchOptions", canvas, "Touch", {900, 600});
  m.TwistSpeedSlider = k.Slider("TwistSpeedSlider", touch, "Twist Speed", 0);
  m.PinchSpeedSlider = k.Slider("PinchSpeedSlider", touch, "Pinch Speed", 1);
  k.Back(touch, [&m] { m.CloseTouchOptions(); });
  m.TouchOptionsPanel = touch;

  SceneObject* database = k.Page("Database", canvas, "Database", {1100, 680});
  m.DatabaseVersionText = k.Text("DatabaseVersionText", database, "", {0.5f, 0}, {900, 50}, {0, 96}, 30, {0.5f, 0});
  k.Button("UpdateButton", database, "Update to Latest", {0.5f, 0}, kButtonSize, {0, 160},
           [&m] { m.UpdateDatabaseToLatest(); }, {0.5f, 0});
  SceneObject* steps = k.Group("StepButtons", database);
  const auto& versions = UpgradeChain::Versions();
  // Five buttons to a row, centred on the page. Version 7 goes to column 2 of row 1: x is -400 + 2
  // * 200 = 0 and y is 270 + 62 = 332. Row 4 ends at 570, just above the Back button's top at 572,
  // so the grid has room for 25 versions.
  for (size_t i = 0; i < versions.size(); ++i) {
    std::string version = versions[i];
    k.Button("Step" + version, steps, version, {0.5f, 0}, {190, 52},
             {-400 + static_cast<float>(i % 5) * 200, 270 + static_cast<float>(i / 5) * 62},
             [&m, version] { m.UpdateDatabase(version); }, {0.5f, 0})
        ->FontSize = 20;
  }
  m.DatabaseStepButtons = steps;
  k.Back(database, [&m] { m.CloseDatabase(); });
  m.DatabasePanel = database;

  SceneObject* about = k.Page("About", canvas, "About", {900, 560});
  k.Text("Text", about, "Disc golf on generated holes: eight biomes, seven courses and a billion quick-play holes.",
         {0.5f, 0}, {800, 260}, {0, 110}, 30, {0.5f, 0});
  k.Back(
      about, [&m] { m.CloseAboutPage(); }, "Close");
  m.AboutPanel = about;

  SceneObject* supporter = k.Page("Supporter", canvas, "Support Kestrin", {900, 560});
  k.Text("Text", supporter, "Kestrin is made by a small team. Support pages open in your browser.", {0.5f, 0},
         {800, 200}, {0, 110}, 30, {0.5f, 0});
  k.Button("OpenButton", supporter, "Open Page", {1, 1}, {280, 84}, {-24, -24},
           [&m] { m.OpenLink(MainMenuManager::Link::Supporter); }, {1, 1});
  k.Back(
      supporter, [&m] { m.ClosePatreonPage(); }, "Close");
  m.PatreonPanel = supporter;

  SceneObject* tooltips = k.Dialog(
      "ToggleTooltipsConfirmation", canvas, "", "Yes", [&m] { m.ToggleTooltips(); }, "No",
      [&m] { m.CloseToggleTooltipsConfirmation(); });
  m.ToggleTooltipsConfirmationPanel = tooltips;
  // The message is the only UiText that Dialog itself adds, since the answers carry their words as
  // button labels, so this search finds the message. It was created empty and is kept here so
  // MainMenuManager can fill in the wording.
  m.ToggleTooltipsConfirmationText = tooltips->GetComponentInChildren<UiText>(true);
  m.ResetConfirmationPanel = k.Dialog(
      "ResetConfirmation", canvas, "Erase all game data? Coins, discs, courses and statistics start over.", "Erase",
      [&m] { m.Reset(); }, "Keep", [&m] { m.CloseResetConfirmation(); });
  m.QuitConfirmationPanel = k.Dialog(
      "QuitConfirmation", canvas, "Quit Kestrin?", "Quit", [&m] { m.Quit(); }, "Stay",
      [&m] { m.CloseQuitConfirmation(); });

  // Made after the pages so that it covers them while something loads. A new page belongs above
  // this point, or it would be drawn over the transition.
  auto* transition = k.Add<UiPanel>("Transition", canvas);
  transition->Color = kBackdrop;
  transition->CornerRadius = 0;
  transition->Stretch(0);
  k.Text("Text", &transition->Object(), "Loading...", {0.5f, 0.5f}, {600, 80}, {0, 0}, 40, {0.5f, 0.5f});
  m.TransitionPanel = &transition->Object();

  // The dialogs are missing from this list because Dialog already hides them. A page added to this
  // menu has to be added here as well, or it shows from the start.
  for (SceneObject* o : {options, audio, touch, database, about, supporter, &transition->Object()}) o->SetActive(false);
}

// --- Play menu -------------------------------------------------------------------------------

void BuildHeader(Kit& k, SceneObject* global, MenuFlowMapper& flow) {
  // 1232 is the reference width of 1280 less 24 at each side. The bar ends 112 pixels down, and
  // the home column and the Get Coins page start below that.
  auto* bar = k.Add<UiPanel>("PlayerSummary", global);
  bar->Place({0, 0}, {1232, 96}, {24, 16}, {0, 0});
  auto* control = bar->Object().AddComponent<PlayerControl>();
  control->PlayerNameText = k.Text("NameText", &bar->Object(), "", {0, 0.5f}, {420, 60}, {24, 0}, 34, {0, 0.5f});
  control->PlayerNameText->Horizontal = UiAlign::Start;
  k.Text("LevelLabel", &bar->Object(), "Level", {0, 0.5f}, {100, 40}, {460, -18}, 22, {0, 0.5f});
  control->PlayerLevelText = k.Text("LevelText", &bar->Object(), "", {0, 0.5f}, {100, 40}, {460, 18}, 30, {0, 0.5f});
  auto* xp = k.Add<UiSlider>("XPBar", &bar->Object());
  // The bar spans 580 to 840 of the 1232. The coin is placed from the right edge and spans 858 to
  // 902, the amount 912 to 1062 and the plus button 1088 to 1208, so widening one of them means
  // moving its neighbours.
  xp->Place({0, 0.5f}, {260, 24}, {580, 0}, {0, 0.5f});  // ends short of the coin
  // The slider serves as a progress bar: without dragging, handle or interaction the player can't
  // change the experience it shows.
  xp->Draggable = false;
  xp->ShowHandle = false;
  xp->Interactable = false;
  control->PlayerExperienceSlider = xp;
  auto* coin = k.Add<UiImage>("CoinImage", &bar->Object());
  coin->Place({1, 0.5f}, {44, 44}, {-330, 0}, {1, 0.5f});
  coin->Circle = true;
  coin->Color = kCoin;
  control->PlayerMoneyText = k.Text("CoinsText", &bar->Object(), "", {1, 0.5f}, {150, 60}, {-170, 0}, 34, {1, 0.5f});
  k.Button("GetCoinsButton", &bar->Object(), "+", {1, 0.5f}, {120, 72}, {-24, 0}, [&flow] { flow.OpenGetCoinPanel(); },
           {1, 0.5f})
      ->FontSize = 44;
  // PlayerManager gets the bar's control for the player's figures and the whole Global group as
  // its canvas, so switching PlayerCanvas affects everything in that group and not just the bar.
  PlayerManager::Instance()->PlayerSummaryControl = control;
  PlayerManager::Instance()->PlayerCanvas = global;
}

// Builds the player page and the three pages opened from it: profile editor, attributes and
// statistics. Those three are switched off here, while the player page stays on until
// AddMenuScreens hides it through flow.PlayerMenuPanel.
void BuildPlayer(Kit& k, SceneObject* canvas, MenuFlowMapper& flow, PlayerPanels& p) {
  using Attribute = PlayerPanels::Attribute;
  SceneObject* player = k.Page("Player", canvas, "Player");
  // Ties a row's label to the PlayerPanels field that receives its value widget. The loop makes
  // the widget empty and stores it through the pointer, so a new row needs a table entry and a
  // field, with no change to the loop.
  struct Line {
    const char* label;
    Handle<UiText>* value;
  };
  const Line lines[] = {{"Name", &p.PlayerNameText},
                        {"Power", &p.PowerText},
                        {"Accuracy", &p.AccuracyText},
                        {"Putting", &p.PuttingText},
                        {"Handedness", &p.HandednessText},
                        {"Preferred Throw", &p.PreferredThrowText},
                        {"Holes Played", &p.StatisticsSummaryHolesPlayedText},
                        {"Average Throws", &p.StatisticsSummaryAverageThrowsText}};
  for (size_t i = 0; i < std::size(lines); ++i) {
    float y = 100 + i * 56.0f;
    std::string name = lines[i].label;
    // Object names are the labels without spaces: "Preferred Throw" gives PreferredThrowLabel and
    // PreferredThrowText. Changing a visible label therefore renames its objects too.
    std::erase(name, ' ');
    auto* label = k.Text(name + "Label", player, lines[i].label, {0, 0}, {280, 48}, {60, y}, 28, {0, 0});
    label->Horizontal = UiAlign::Start;
    auto* value = k.Text(name + "Text", player, "", {0, 0}, {300, 48}, {360, y}, 30, {0, 0});
    value->Horizontal = UiAlign::Start;
    value->Bold = true;
    *lines[i].value = value;
  }
  auto right = [&](const char* name, const char* label, int n, Action a) {
    k.Button(name, player, label, {1, 0}, kButtonSize, {-60, 110 + n * 100.0f}, std::move(a), {1, 0});
  };
  right("EditProfileButton", "Edit Profile", 0, [&p] { p.OpenEditPlayer(); });
  right("AttributesButton", "Attributes", 1, [&p] { p.OpenPlayerAttributes(); });
  right("StatisticsButton", "Statistics", 2, [&p] { p.OpenPlayerStatistics(); });
  k.Back(player, [&flow] { flow.ClosePlayerMenuPanel(); });
  flow.PlayerMenuPanel = player;

  // The profile editor over the player page.
  SceneObject* edit = k.Page("EditPlayer", canvas, "Edit Profile");  // covers the player page whole
  auto* name = k.Add<UiInputField>("NameInput", edit);
  name->Place({0.5f, 0}, {600, 72}, {0, 100}, {0.5f, 0});
  name->CharacterLimit = 24;
  name->Placeholder = "Your name";
  p.EditPlayerName = name;
  // Handedness and preferred throw are separate choices, so each has its own group. The first
  // group sits on the page and the second on a child object, which leaves the page with a single
  // UiToggleGroup.
  Handle<UiToggleGroup> hands = edit->AddComponent<UiToggleGroup>();
  auto* throwsObject = k.Object("ThrowToggles", edit);
  Handle<UiToggleGroup> throws = throwsObject->AddComponent<UiToggleGroup>();
  k.Text("HandednessLabel", edit, "Throwing hand", {0.5f, 0}, {600, 44}, {0, 200}, 28, {0.5f, 0});
  p.HandednessRightToggle = k.Toggle("RightToggle", edit, "Right", {-170, 250}, hands);
  p.HandednessLeftToggle = k.Toggle("LeftToggle", edit, "Left", {170, 250}, hands);
  k.Text("PreferredThrowLabel", edit, "Preferred throw", {0.5f, 0}, {600, 44}, {0, 350}, 28, {0.5f, 0});
  p.PreferredThrowBackhandToggle = k.Toggle("BackhandToggle", edit, "Backhand", {-170, 400}, throws);
  p.PreferredThrowSidearmToggle = k.Toggle("SidearmToggle", edit, "Sidearm", {170, 400}, throws);
  // This page has no Back button. Save is its one way out, so whatever is to be kept from the name
  // field and the toggles has to be read in CloseEditPlayer.
  k.Button("SaveButton", edit, "Save", {1, 1}, {240, 84}, {-24, -24}, [&p] { p.CloseEditPlayer(); }, {1, 1});
  edit->SetActive(false);
  p.EditPlayerPanel = edit;

  SceneObject* attributes = k.Page("Attributes", canvas, "Attributes");
  const Attribute order[] = {Attribute::Power, Attribute::Accuracy, Attribute::Putting};
  // Runs parallel to `order`: the entry at index i receives the value text of the attribute at
  // index i. Reordering one array without the other would put figures in the wrong fields.
  Handle<UiText>* shown[] = {&p.PlayerAttributesPowerText, &p.PlayerAttributesAccuracyText,
                             &p.PlayerAttributesPuttingText};
  for (size_t i = 0; i < std::size(order); ++i) {
    Attribute a = order[i];
    std::string label = PlayerPanels::AttributeName(a);
    auto* row = k.Add<UiPanel>(label, attributes);
    row->Color = {1, 1, 1, 0.06f};
    row->Place({0.5f, 0}, {1000, 120}, {0, 110 + i * 140.0f}, {0.5f, 0});
    auto* name = k.Text("Label", &row->Object(), label, {0, 0.5f}, {300, 60}, {30, 0}, 34, {0, 0.5f});
    name->Horizontal = UiAlign::Start;
    // Indexed by the attribute's own value and not by its place on the page, so rows can be shown
    // in another order without mixing up the stored widgets. The value text is reachable both from
    // this row and from the field in `shown`; both refer to one widget.
    PlayerPanels::AttributeRow& r = p.AttributeRows[static_cast<size_t>(a)];
    r.ValueText = k.Text("ValueText", &row->Object(), "", {0.5f, 0.5f}, {160, 60}, {-40, 0}, 44, {0.5f, 0.5f});
    r.ValueText->Bold = true;
    *shown[i] = r.ValueText.Get();
    auto* buy = k.Button("BuyButton", &row->Object(), "", {1, 0.5f}, {260, 90}, {-24, 0},
                         [&p, a] { p.OpenAttributePurchaseConfirmation(a); }, {1, 0.5f});
    r.Button = buy;
    r.CoinImage = k.Add<UiImage>("CoinImage", &buy->Object());
    r.CoinImage->Place({0, 0.5f}, {44, 44}, {30, 0}, {0, 0.5f});
    r.CoinImage->Circle = true;
    // The coin lies on top of the buy button. Taking no hits itself, it lets a press on the coin
    // reach the button.
    r.CoinImage->RaycastTarget = false;
    r.ButtonText = k.Text("PriceText", &buy->Object(), "", {1, 0.5f}, {160, 70}, {-20, 0}, 36, {1, 0.5f});
    // The dialog hangs under the canvas and not under the attributes page, so its dimmer covers
    // the full screen. Closing the page does not hide it either; that is up to the dialog's two
    // answers.
    r.ConfirmationPanel = k.Dialog(
        label + "Confirmation", canvas, "Buy one point of " + label + "?", "Buy", [&p, a] { p.UpgradeAttribute(a); },
        "Cancel", [&p, a] { p.CloseAttributePurchaseConfirmation(a); });
  }
  k.Back(attributes, [&p] { p.ClosePlayerAttributes(); });
  attributes->SetActive(false);
  flow.PlayerAttributesPanel = attributes;
  p.EditPlayerAttributesPanel = attributes;

  SceneObject* stats = k.Page("Stats", canvas, "Statistics");
  const auto& labels = PlayerPanels::StatisticsLabels();
  for (size_t i = 0; i < labels.size(); ++i) {
    // Seven rows to a column. Label 9 goes to the right column, row 2: x is 620 and y is 100 + 2 *
    // 62 = 224. The layout holds 14 labels; a fifteenth would get the place of the eighth.
    float x = i < 7 ? 60.0f : 620.0f;
    float y = 100 + static_cast<float>(i % 7) * 62.0f;
    std::string name = labels[i];
    std::erase(name, ' ');
    auto* label = k.Text(name + "Label", stats, labels[i], {0, 0}, {330, 52}, {x, y}, 28, {0, 0});
    label->Horizontal = UiAlign::Start;
    auto* value = k.Text(name + "Text", stats, "", {0, 0}, {160, 52}, {x + 340, y}, 30, {0, 0});
    value->Horizontal = UiAlign::End;
    value->Bold = true;
    // Values are matched to labels by index alone, so StatisticsTexts needs a slot for each label
    // and has to be filled in the order of StatisticsLabels.
    p.StatisticsTexts[i] = value;
  }
  k.Back(stats, [&p] { p.ClosePlayerStatistics(); });
  stats->SetActive(false);
  flow.StatsPanel = stats;
}

void BuildDiscs(Kit& k, SceneObject* canvas, MenuFlowMapper& flow, PlayerPanels& p) {
  SceneObject* discs = k.Page("Discs", canvas, "Discs");
  k.ColumnButton(
      "MyBagButton", discs, "My Bag", 0, [&p] { p.OpenMyDiscs(); }, 160);
  k.ColumnButton(
      "ProShopButton", discs, "Pro Shop", 1, [&p] { p.OpenProShopMolds(); }, 160);
  // The manager is looked up at each press and not at build time, so it may be created after the
  // screens. Closing has to take the same route as opening: the home screen's Discs button makes
  // the same choice between PlayMenuManager and the bare flow.
  k.Back(discs, [&flow] {
    if (PlayMenuManager::Instantiated())
      PlayMenuManager::Instance()->ClosePlayMenuGear();
    else
      flow.CloseDiscsPanel();
  });
  flow.DiscsPanel = discs;

  // The bag, the mold list and a mold's offer: the equipment screens, opened from here.
  EquipmentScreens e = AddEquipmentScreens(k.Scene());
  p.MyDiscsPanel = e.MyDiscsPanel;
  p.ProShopMoldsPanel = e.ProShopMoldsPanel;
  p.ProShopPanel = e.ProShopPanel;
  // The coins in the bag's and the shop's headers follow every change of the player's coins.
  PlayerManager::Instance()->OnCoinsShown.Add([e](int coins) { e.ShowCoins(coins); });
  e.ShowCoins(PlayerManager::Instance()->CurrentPlayer.Money);
  // PlayerPanels reaches the equipment screens through these callbacks alone and needs no
  // knowledge of their types. Each tests its UI when called, so a call does no harm if that UI was
  // never made.
  p.LoadMyDiscs = [e, bag = e.MyDiscsUI] {
    e.ShowCoins(PlayerManager::Instance()->CurrentPlayer.Money);
    if (bag) bag->ShowPlayerDiscs();
  };
  p.UnloadMyDiscs = [bag = e.MyDiscsUI] {
    if (bag) bag->Unload();
  };
  p.LoadProShopMolds = [e, molds = e.ProShopMoldsUI] {
    e.ShowCoins(PlayerManager::Instance()->CurrentPlayer.Money);
    if (molds) molds->ShowUnlocked(Utility::XPToLevel(PlayerManager::Instance()->CurrentPlayer.XP));
  };
  p.UnloadProShopMolds = [molds = e.ProShopMoldsUI] {
    if (molds) molds->Unload();
  };
  p.UnloadProShopStack = [shop = e.ProShopDiscsUI] {
    if (shop) shop->Unload();
  };
  if (e.ProShopMoldsUI)
    e.ProShopMoldsUI->OnSelectMold.Add([&p, e](const MoldData& mold) {
      // The offer for one mold: more discs the longer it has been unlocked, at most 40.
      const PlayerData& player = PlayerManager::Instance()->CurrentPlayer;
      int level = Utility::XPToLevel(player.XP);
      // A mold just unlocked offers 2 discs and each further level adds one: at level 10 a mold
      // unlocked at 4 gives 10 - 4 + 2 = 8, and 38 levels past the unlock reaches the cap of 40.
      // The count falls to zero for a mold still two levels away, so the selection is expected to
      // hold unlocked molds.
      int quantity = std::min(level - mold.UnlockLevel + 2, 40);
      if (DiscsUI* shop = e.ProShopDiscsUI.Get())
        shop->ShowOffer(MoldShopOffer::GetRandomMoldDiscs(mold, quantity, level, player.XP / 10));
      if (UiText* title = e.ProShopTitleText.Get()) title->SetText(mold.MoldName);
      if (SceneObject* panel = p.ProShopPanel.Get()) panel->SetActive(true);
    });
  // The equipment screens make these buttons without knowing PlayerPanels, so their closing
  // actions are attached here. Each lambda has a type of its own; wrapping them in Action gives
  // the three pairs one common type, which the braced list requires. A button that is absent is
  // skipped.
  for (auto [button, close] : {std::pair{e.MyDiscsBackButton, Action([&p] { p.CloseMyDiscs(); })},
                               std::pair{e.ProShopMoldsBackButton, Action([&p] { p.CloseProShopMolds(); })},
                               std::pair{e.ProShopBackButton, Action([&p] { p.CloseProShopStack(); })}})
    if (UiButton* b = button.Get()) b->OnClick.Add(close);
}

void BuildSettings(Kit& k, SceneObject* canvas, MenuFlowMapper& flow, SettingsPanels& s) {
  using Tooltip = SettingsPanels::Tooltip;
  SceneObject* settings = k.Page("Settings", canvas, "Settings");
  k.ColumnButton("AudioButton", settings, "Audio", 0, [&flow, &s] {
    // The sliders are bound before the page opens, so it comes up with them already set. The
    // Controls button keeps the same order.
    s.BindAudioSliders();
    flow.OpenAudioPanel();
  });
  k.ColumnButton("ControlsButton", settings, "Controls", 1, [&flow, &s] {
    s.BindControlSliders();
    flow.OpenControlsPanel();
  });
  k.ColumnButton("GameServicesButton", settings, "Game Services", 2, [&s] { s.OpenGameServicesPanel(); });
  k.ColumnButton("TooltipsButton", settings, "Tooltips", 3, [&s] { s.OpenDisableTooltipsConfirmationPanel(); });
  // The label is a starting text. The button is kept in SettingsPanels so that
  // RefreshGraphicsButton can bring it in line with the current setting.
  s.GraphicsButton = k.ColumnButton("GraphicsButton", settings, "Graphics: High", 4, [&s] { s.NextGraphicsQuality(); });
  k.Back(settings, [&flow] { flow.CloseSettingsPanel(); });
  flow.SettingsPanel = settings;
  // Gives the flow a way to refresh the settings page without depending on SettingsPanels. It
  // covers the graphics button too, although the name speaks of game services alone.
  flow.RefreshGameServicesButtons = [&s] {
    s.RefreshGameServicesButtons();
    s.RefreshGraphicsButton();
  };

  SceneObject* audio = k.Page("Audio", canvas, "Audio");
  s.MusicVolumeSlider = k.Slider("MusicVolumeSlider", audio, "Music", 0);
  s.SFXVolumeSlider = k.Slider("SFXVolumeSlider", audio, "Sound Effects", 1);
  // Back saves and then closes, while the page and its sliders are still up. A second way out of
  // this page or of Controls would have to save as well.
  k.Back(audio, [&flow, &s] {
    s.SaveAudio();
    flow.CloseAudioPanel();
  });
  audio->SetActive(false);
  flow.AudioPanel = audio;

  SceneObject* controls = k.Page("Controls", canvas, "Controls");
  s.TwistSpeedSlider = k.Slider("TwistSpeedSlider", controls, "Twist Speed", 0);
  s.PinchSpeedSlider = k.Slider("PinchSpeedSlider", controls, "Pinch Speed", 1);
  k.Back(controls, [&flow, &s] {
    s.SaveControls();
    flow.CloseControlsPanel();
  });
  controls->SetActive(false);
  flow.ControlsPanel = controls;

  SceneObject* services = k.Page("GameServices", canvas, "Game Services");
  // Makes one service button and stores its button, image and text in `out`, so SettingsPanels can
  // change each part. The button's own label stays empty because the words are a separate text,
  // shifted 20 pixels right to make room for the icon.
  auto serviceButton = [&](const char* name, const char* label, int n, Action a, SettingsPanels::ServiceButton& out,
                           Icon shown) {
    auto* b = k.ColumnButton(name, services, "", n, std::move(a));
    b->Color = {0.16f, 0.30f, 0.42f, 1};
    auto* icon = k.Add<UiImage>("Image", &b->Object());
    icon->Place({0, 0.5f}, {56, 56}, {18, 0}, {0, 0.5f});
    icon->Image = IconTexture(shown);
    icon->RaycastTarget = false;
    out.Button = b;
    out.Image = icon;
    out.Text = k.Text("Text", &b->Object(), label, {0.5f, 0.5f}, {300, 70}, {20, 0}, 30, {0.5f, 0.5f});
  };
  serviceButton(
      "AchievementsButton", "Achievements", 0, [&s] { s.ShowAchievementsUI(); }, s.AchievementsButton, Icon::Achievements);
  serviceButton(
      "LeaderboardsButton", "Leaderboards", 1, [&s] { s.ShowLeaderBoardsUI(); }, s.LeaderboardsButton, Icon::Leaderboards);
  serviceButton(
      "SavedGamesButton", "Saved Games", 2, [&s] { s.ShowSavedGamesUI(); }, s.SavedGamesButton, Icon::SavedGames);
  // Switch Off and Switch On share slot 3 of the column, so just one of them should be active at a
  // time. Neither is hidden here; SettingsPanels holds both objects, not the buttons, so it can
  // switch them as a whole.
  s.DisableGameServicesButton =
      &k.ColumnButton("DisableButton", services, "Switch Off", 3, [&s] { s.DisableGameServices(true); })->Object();
  s.EnableGameServicesButton =
      &k.ColumnButton("EnableButton", services, "Switch On", 3, [&s] { s.DisableGameServices(false); })->Object();
  k.Back(services, [&s] { s.CloseGameServicesPanel(); });
  services->SetActive(false);
  s.GameServicesPanel = services;
  s.GameServicesConnectConfirmationPanel = k.Dialog(
      "GameServicesConnect", canvas, "Game services are switched off. Switch them on?", "Switch On",
      [&s] { s.AcceptGameServicesConnect(); }, "Not Now", [&s] { s.CloseGameServicesConnect(); });
  s.DisableTooltipsNotificationPanel = k.Dialog(
      "DisableTooltips", canvas, "Switch the tooltips off? This button switches them on again.", "Switch Off",
      [&s] { s.SwitchTooltips(); }, "Keep", [&s] { s.CloseDisableTooltipsConfirmationPanel(); });

  // One row for each tooltip, with the SettingsPanels field that receives its dialog. The empty
  // first answer leaves a lone "Got it" button, so the null action beside it is never attached to
  // anything.
  struct Tip {
    const char* name;
    const char* text;
    Tooltip tooltip;
    Handle<SceneObject>* panel;
  };
  const Tip tips[] = {
      {"TooltipGameMode", "Practice rounds play a course of 18 holes; quick play builds a new hole from a seed.",
       Tooltip::GameMode, &s.TooltipPanelGameMode},
      {"TooltipBiomes", "Each biome has its own ground, trees and water. Buying a course opens its biome.",
       Tooltip::Biomes, &s.TooltipPanelBiomes},
      {"TooltipCourses", "Locked courses open with coins earned on the holes.", Tooltip::Courses,
       &s.TooltipPanelCourses},
      {"TooltipTeePin", "Blue tees and baskets make a course longer; buy them per course.", Tooltip::TeePin,
       &s.TooltipPanelTeePin}};
  for (const Tip& t : tips) {
    // Copied because the table is local to this function; the handler needs the value long after
    // the table is gone.
    Tooltip tooltip = t.tooltip;
    *t.panel = k.Dialog(t.name, canvas, t.text, "", nullptr, "Got it", [&s, tooltip] { s.CloseTooltip(tooltip); });
  }
}

void BuildInfoAndCoins(Kit& k, SceneObject* canvas, MenuFlowMapper& flow, PlayerPanels& p) {
  SceneObject* info = k.Page("Info", canvas, "Info");
  k.ColumnButton(
      "FAQButton", info, "FAQ", 0, [&p] { p.OpenKestrinFAQPanel(); }, 160);
  k.ColumnButton(
      "WelcomeButton", info, "Welcome", 1, [&p] { p.OpenWelcomePanel1(); }, 160);
  k.Back(info, [&flow] { flow.CloseInfoPanel(); });
  flow.InfoPanel = info;

  SceneObject* faq = k.Page("FAQ", canvas, "FAQ");
  k.Text("Text", faq,
         "Hold the meter's button to set power, then press again for accuracy. Discs wear with every hit; "
         "buy new ones in the pro shop.",
         {0.5f, 0}, {1000, 300}, {0, 110}, 30, {0.5f, 0});
  k.Button("SiteButton", faq, "Open FAQ Site", {1, 1}, {300, 84}, {-24, -24}, [&p] { p.OpenKestrinFAQSite(); }, {1, 1});
  k.Back(faq, [&p] { p.CloseKestrinFAQPanel(); });
  faq->SetActive(false);
  p.KestrinFAQPanel = faq;

  SceneObject* welcome1 = k.Page("Welcome1", canvas, "Welcome to Kestrin");
  k.Text("Text", welcome1, "Play practice rounds over seven courses or quick-play holes from a billion seeds.",
         {0.5f, 0}, {1000, 300}, {0, 110}, 32, {0.5f, 0});
  k.Button("NextButton", welcome1, "Next", {1, 1}, {240, 84}, {-24, -24}, [&p] { p.OpenWelcomePanel2(); }, {1, 1});
  k.Back(
      welcome1, [&p] { p.CloseWelcomePanel1(); }, "Close");
  welcome1->SetActive(false);
  p.WelcomePanel1 = welcome1;
  SceneObject* welcome2 = k.Page("Welcome2", canvas, "Coins and Discs");
  k.Text("Text", welcome2, "Every hole pays coins and experience. Spend them on discs, courses and attributes.",
         {0.5f, 0}, {1000, 300}, {0, 110}, 32, {0.5f, 0});
  k.Back(
      welcome2, [&p] { p.CloseWelcomePanel2(); }, "Close");
  welcome2->SetActive(false);
  p.WelcomePanel2 = welcome2;

  // Under the summary bar, which stays to show the coins a video pays.
  SceneObject* coins = k.Page("GetCoins", canvas, "Get Coins", {1232, 576});
  // Page centres what it makes, so the panel is placed again against the bottom edge. Its top is
  // then at 720 - 16 - 576 = 128, 16 pixels below the summary bar. The size is also given to Page
  // because the title's width is worked out from it.
  coins->GetComponent<UiPanel>()->Place({0.5f, 1}, {1232, 576}, {0, -16}, {0.5f, 1});
  k.Text("Text", coins, "Watch a short video for 5 coins.", {0.5f, 0}, {900, 60}, {0, 100}, 30, {0.5f, 0});
  k.ColumnButton(
      "WatchVideoButton", coins, "Watch Video", 0, [&p] { p.ShowRewardedAd(); }, 190);
  flow.SurveyForCoinButton = k.ColumnButton(
      "SurveyButton", coins, "Take a Survey", 1, [&p] { p.ShowSurvey(); }, 190);
  // Fits between the survey button, which ends at 374, and the Back button, which starts at 468.
  p.CoinsStatusText = k.Text("StatusText", coins, "", {0.5f, 0}, {900, 70}, {0, 385}, 26, {0.5f, 0});
  // The status text is cleared so that the next visit does not open with an old message, and the
  // player data is refreshed last so that the pages underneath show coins earned here.
  k.Back(coins, [&flow, &p] {
    flow.CloseGetCoinPanel();
    if (UiText* status = p.CoinsStatusText.Get()) status->SetText("");
    p.RefreshPlayerData();
  });
  coins->SetActive(false);
  flow.GetCoinPanel = coins;
  p.PurchaseCurrencyPanel = coins;

  // Made last of all the canvas's panels, so it covers the pages and the summary bar while a video
  // loads.
  auto* ad = k.Add<UiPanel>("AdScreen", canvas);
  ad->Color = {0, 0, 0, 0.92f};
  ad->CornerRadius = 0;
  ad->Stretch(0);
  k.Text("Text", &ad->Object(), "Loading video...", {0.5f, 0.5f}, {600, 80}, {0, 0}, 36, {0.5f, 0.5f});
  ad->Object().SetActive(false);
  p.AdScreenPanel = &ad->Object();
}

// The home screen's "Main Menu" leaves the player on the main menu, with its options, reset and
// quit; its Play goes back through the transition. (The play menu's own Back event reopens the
// main menu only to play that transition at once.)
void BackToMainMenu(World& world) {
  // Looked up at each press, so the core may be created after the menus. Without one,
  // PlayMenuManager's own Back event is the way out. With one, the play menu is closed before the
  // main menu opens, so the two are not up together.
  KestrinCore* core = world.FindObjectOfType<KestrinCore>();
  if (!core) {
    PlayMenuManager::Instance()->Back();
    return;
  }
  MenuSounds::Bad();
  core->ClosePlayMenu();
  core->OpenMainMenu();
}

}  // namespace

// Call this once PlayerManager exists. The main menu canvas is left on and the play menu canvas
// off; the returned struct gives the caller both canvases and the two panels that are still nearly
// empty, the game setup and the fly-by view.
MenuScreens AddMenuScreens(World& world, MenuManager& menus) {
  Kit k(world);
  MenuScreens built;

  // The components wake once their references are in place, as an editor would have them.
  SceneObject* mainObject = world.CreateObject("MainMenuManager");
  mainObject->SetActive(false);
  auto* mainManager = mainObject->AddComponent<MainMenuManager>();
  auto* mainCanvas = k.Add<UiCanvas>("MainMenuCanvas", nullptr);
  // Higher than the play menu's 10, so the main menu and its transition cover the play menu when
  // both canvases are on.
  mainCanvas->SortOrder = 20;
  mainCanvas->FitReference = true;  // a phone held upright shows the whole layout, smaller
  mainManager->MainMenuCanvas = &mainCanvas->Object();
  BuildMainMenu(k, *mainManager, &mainCanvas->Object());
  menus.MainMenuManager = mainManager;
  built.MainMenuCanvas = &mainCanvas->Object();

  // Kept apart from the canvas, so PlayerPanels and SettingsPanels stay active while the play menu
  // is hidden. MenuFlowMapper, in contrast, sits under the canvas and is switched with it.
  SceneObject* panelsObject = world.CreateObject("PlayMenuPanels");
  panelsObject->SetActive(false);
  auto* player = panelsObject->AddComponent<PlayerPanels>();
  auto* settings = panelsObject->AddComponent<SettingsPanels>();
  auto* canvas = k.Add<UiCanvas>("PlayMenuCanvas", nullptr);
  canvas->SortOrder = 10;
  // Laid out lying down; held upright the whole layout shrinks to the width instead of its
  // boxes running into each other.
  canvas->FitReference = true;
  SceneObject* c = &canvas->Object();
  auto* flow = k.Add<MenuFlowMapper>("MenuFlow", c);
  player->MenuFlow = flow;

  // Back to front: the fly-by view, the game setup, the home screen, then the pages over it.
  SceneObject* flyBy = k.Group("FlyBy", c);
  flyBy->SetActive(false);
  flow->FlyByPanel = flyBy;
  // Gets no more than a Back button here. The panel goes out through built.PlayMenuPanel, so the
  // setup's other widgets can be added to it afterwards.
  SceneObject* playMenu = k.Group("PlayMenu", c);
  k.Back(playMenu, [f = flow] {
    if (PlayMenuManager::Instantiated())
      PlayMenuManager::Instance()->ClosePlayMenuThrow();
    else
      f->ClosePlayMenuPanel();
  });
  playMenu->SetActive(false);
  flow->PlayMenuPanel = playMenu;
  player->PlayMenuPanel = playMenu;

  // Comes before the home screen and the pages, so an ordinary page is drawn over the summary bar
  // while the home screen leaves it in view.
  SceneObject* global = k.Group("Global", c);
  BuildHeader(k, global, *flow);
  flow->GlobalPanel = global;
  SceneObject* home = k.Group("Home", c);
  k.ColumnButton(
       "PlayButton", home, "Play", 0,
       [f = flow] {
         if (PlayMenuManager::Instantiated())
           PlayMenuManager::Instance()->OpenPlayMenuThrow();
         else
           f->OpenPlayMenuPanel();
       },
       150)
      ->FontSize = 40;
  k.ColumnButton(
      "PlayerButton", home, "Player", 1,
      [f = flow, player] {
        // Refreshed before the page opens, so it does not come up with empty or outdated figures.
        player->RefreshPlayerData();
        f->OpenPlayerMenuPanel();
      },
      150);
  k.ColumnButton(
      "DiscsButton", home, "Discs", 2,
      [f = flow] {
        if (PlayMenuManager::Instantiated())
          PlayMenuManager::Instance()->OpenPlayMenuGear();
        else
          f->OpenDiscsPanel();
      },
      150);
  k.ColumnButton(
      "SettingsButton", home, "Settings", 3, [f = flow] { f->OpenSettingsPanel(); }, 150);
  k.Button("InfoButton", home, "Info", {1, 1}, {200, 84}, {-24, -24}, [f = flow] { f->OpenInfoPanel(); }, {1, 1});
  k.Back(
      home, [&world] { BackToMainMenu(world); }, "Main Menu");
  flow->MainMenuPanel = home;

  BuildPlayer(k, c, *flow, *player);
  BuildDiscs(k, c, *flow, *player);
  BuildSettings(k, c, *flow, *settings);
  BuildInfoAndCoins(k, c, *flow, *player);
  // The builders left these four pages on. The handles are used without a test, so this has to run
  // after all the builders have set them. Global and Home stay on, which makes the header and home
  // screen the first thing seen when the canvas is shown.
  for (auto* page : {&flow->PlayerMenuPanel, &flow->DiscsPanel, &flow->SettingsPanel, &flow->InfoPanel})
    page->Get()->SetActive(false);

  // The canvas is hidden first and the managers are activated after it, when all their fields are
  // filled. Waking them earlier would let their start-up code run against unset references.
  c->SetActive(false);
  mainObject->SetActive(true);
  panelsObject->SetActive(true);
  built.PlayMenuCanvas = c;
  built.PlayMenuPanel = playMenu;
  built.FlyByPanel = flyBy;
  return built;
}

}  // namespace kestrin

/*
 * Builds the widget trees for the disc and mold cards, the full-screen panels that list them and
 * the yes-or-no dialogs, and stores the pieces in the controls that will fill them. The screen
 * builders register the card templates first, then make their panels hidden and leave opening them
 * to the caller. Button callbacks hold handles instead of pointers and check them on a tap, so a
 * callback that outlives its control does nothing.
 */
#include "scene/EquipmentScreens.h"

#include <cmath>
#include <string>

#include "equipment/DiscControl.h"
#include "equipment/DiscsUI.h"
#include "equipment/MoldControl.h"
#include "equipment/MoldsUI.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"

namespace kestrin {

namespace {
// Layout values, reference pixels of the 1280 x 720 canvas.
constexpr float kHeaderHeight = 96;
// The header strip starts 4 below the card's top edge, so taking 8 off the collapsed height leaves
// the same 4 of outline showing beneath it.
constexpr float kCardRow = DiscControl::CollapsedHeight - 8;  // the top strip of a card
const vec4 kBody{0.09f, 0.10f, 0.12f, 1};
const vec4 kMuted{0.72f, 0.75f, 0.78f, 1};
const vec4 kGold{1.0f, 0.82f, 0.25f, 1};
// Broken to like new.
const std::array<vec4, 6> kConditionColors{vec4(0.55f, 0.10f, 0.10f, 1), vec4(0.85f, 0.25f, 0.15f, 1),
                                           vec4(0.95f, 0.55f, 0.15f, 1), vec4(0.95f, 0.85f, 0.20f, 1),
                                           vec4(0.60f, 0.85f, 0.25f, 1), vec4(0.20f, 0.80f, 0.40f, 1)};

SceneObject* Child(const char* name, SceneObject* parent) {
  return parent->GetWorld().CreateObject(name, &parent->GetTransform());
}

template <typename T>
T* Add(const char* name, SceneObject* parent) {
  return Child(name, parent)->AddComponent<T>();
}

// Anchor and pivot are both the top left corner, so topLeft is measured right and down from the
// parent's own corner. Box and Button place themselves the same way.
UiText* Label(const char* name, SceneObject* parent, vec2 topLeft, vec2 size, float fontSize,
              UiAlign align = UiAlign::Start, bool bold = false, vec4 color = vec4(1)) {
  auto* text = Add<UiText>(name, parent);
  text->Place({0, 0}, size, topLeft, {0, 0});
  text->FontSize = fontSize;
  text->Horizontal = align;
  text->Bold = bold;
  text->Color = color;
  text->Wrap = false;
  return text;
}

UiImage* Box(const char* name, SceneObject* parent, vec2 topLeft, vec2 size, vec4 color, float corner = 0) {
  auto* image = Add<UiImage>(name, parent);
  image->Place({0, 0}, size, topLeft, {0, 0});
  image->Color = color;
  image->CornerRadius = corner;
  return image;
}

UiButton* Button(const char* name, SceneObject* parent, const char* label, vec2 topLeft, vec2 size,
                 vec4 color = vec4(0.13f, 0.55f, 0.45f, 1)) {
  auto* button = Add<UiButton>(name, parent);
  button->Place({0, 0}, size, topLeft, {0, 0});
  button->Label = label;
  button->FontSize = 24;
  button->Color = color;
  button->PressedColor = vec4(vec3(color) * 0.75f, 1);
  button->CornerRadius = 12;
  return button;
}

// A side view of a disc: dome, flight plate and rim, white on clear for the card to tint.
std::shared_ptr<const Texture> Silhouette(float height, float dome, float rimWidth) {
  constexpr int w = 120, h = 60;
  auto t = std::make_shared<Texture>(w, h, Color(1, 1, 1, 0));
  t->Name = "DiscSilhouette";
  t->Wrap = TextureWrap::Clamp;
  // Heights are fractions of the 60 rows: the driver's rim of 0.22 makes 13.2 pixels and its dome
  // of 0.06 another 3.6, so its top reaches 28.8 at the centre. The putter's reaches 37.2, well
  // inside the texture.
  const float bottom = 12, rimHeight = height * h;
  for (int x = 0; x < w; ++x) {
    const float u = (x + 0.5f) / w * 2 - 1;  // -1 .. 1 across the disc
    const float edge = 1 - std::abs(u);
    // The rim rounds off at the edge; inside it the top rises into the dome.
    const float rim = std::sqrt(std::clamp(edge / rimWidth, 0.0f, 1.0f));
    // The square root makes the rim climb steeply at first and then level off. For the driver, a
    // quarter of the way into the rim (edge 0.055 of 0.22) it gives 0.5, half the rim's 13.2,
    // while the dome adds about 0.4 there.
    const float top = bottom + rimHeight * rim + dome * h * std::max(0.0f, 1 - u * u);
    const float under = bottom + (edge > rimWidth ? rimHeight * 0.55f : 0);  // the cavity under the plate
    for (int y = 0; y < h; ++y) {
      const float py = y + 0.5f;
      // The distance to the nearer of top and bottom, plus half a pixel, serves as coverage and
      // softens the outline. At the driver's centre the row at 28.5 is 0.3 below the top and gets
      // 0.8; the next row lies above it and gets 0.
      float a = std::clamp(std::min(top - py, py - bottom) + 0.5f, 0.0f, 1.0f);
      if (edge > rimWidth && py < under) a *= 0.25f;
      t->SetPixel(x, y, Color(1, 1, 1, a));
    }
  }
  t->Apply();
  return t;
}

// Drawn once, on the first call, and then shared: a card copies four pointers, not pixels.
const std::array<std::shared_ptr<const Texture>, 4>& Silhouettes() {
  // Driver, fairway driver, midrange, putter: taller and blunter down the list.
  static const std::array<std::shared_ptr<const Texture>, 4> textures{
      Silhouette(0.22f, 0.06f, 0.22f), Silhouette(0.25f, 0.07f, 0.16f), Silhouette(0.30f, 0.08f, 0.10f),
      Silhouette(0.36f, 0.06f, 0.06f)};
  return textures;
}

// The four flight numbers side by side, each under its name.
void FlightNumbers(SceneObject* panel, Handle<UiText>* texts) {
  // The order here is also the order of the handles written to texts, which must have room for
  // four. Columns are 72 apart and 64 wide, so the last one ends at 3 * 72 + 64 = 280, the width
  // of the panel made for them.
  const char* names[] = {"SPEED", "GLIDE", "TURN", "FADE"};
  for (int i = 0; i < 4; ++i) {
    const float x = i * 72.0f;
    Box("NumberBox", panel, {x, 26}, {64, 56}, vec4(0, 0, 0, 0.35f), 10);
    Label("NumberName", panel, {x, 0}, {64, 24}, 15, UiAlign::Center, false, kMuted)->Value = names[i];
    texts[i] = Label("Number", panel, {x, 26}, {64, 56}, 30, UiAlign::Center, true);
  }
}

// What both kinds of card share: the card itself (a button over its whole row, pressed by a
// tap anywhere but on its own buttons), its outline, its silhouette and its flight numbers.
template <typename Control>
Control* AddCardRoot(SceneObject* card, float width, vec2 topLeft) {
  // No callback is attached to this button here, since the list cards and the small card in hand
  // answer a tap differently.
  auto* root = card->AddComponent<UiButton>();
  root->Place({0, 0}, {width, DiscControl::CollapsedHeight}, topLeft, {0, 0});
  root->Color = root->PressedColor = kBody;
  root->CornerRadius = 14;
  auto* control = card->AddComponent<Control>();
  auto* outline = Add<UiImage>("Outline", card);
  // Fills the whole card; the faces added later are inset by 4, which leaves a border of that
  // width visible in the outline's colour.
  outline->Stretch(0);
  outline->CornerRadius = 14;
  control->Outline = outline;
  return control;
}

// The member pointer lets both kinds of list card share this code: disc cards pass ToggleSelect,
// mold cards Select.
template <typename Control>
Control* MakeCardBase(World& world, const char* name, void (Control::*onTap)()) {
  auto* control = AddCardRoot<Control>(world.CreateObject(name), 1200, {0, 0});
  // The template keyword is needed because the type of control depends on the template parameter;
  // without it the < would be read as a comparison.
  control->Object().template GetComponent<UiButton>()->OnClick.Add([c = Handle<Control>(control), onTap] {
    if (Control* d = c.Get()) (d->*onTap)();
  });
  return control;
}

// A disc card's body inside its outline, and the header strip along its top.
void AddDiscCardFace(SceneObject* card, DiscControl* control, float headerHeight) {
  auto* body = Add<UiImage>("Body", card);
  body->Stretch(4);
  body->Color = kBody;
  body->CornerRadius = 11;
  auto* header = Add<UiImage>("HeaderBackground", card);
  // Anchored to the top edge and stretched across it, so the strip keeps its height when the card
  // grows downwards. A headerHeight of 40 covers 4 to 44 from the top.
  header->AnchorMin = {0, 0};
  header->AnchorMax = {1, 0};
  header->OffsetMin = {4, 4};
  header->OffsetMax = {-4, 4 + headerHeight};
  header->CornerRadius = 11;
  control->HeaderBackground = header;
}

// The widget fields come in by reference because the two controls are separate types that this
// fills alike. The mold card has no use for the numbers' panel and passes null for it.
void AddProfileAndNumbers(SceneObject* card, Handle<UiImage>& profile,
                          std::array<std::shared_ptr<const Texture>, 4>& silhouettes, Handle<UiText>& speed,
                          Handle<UiText>& glide, Handle<UiText>& turn, Handle<UiText>& fade, SceneObject** panel) {
  profile = Box("ProfileImage", card, {14, 24}, {120, 60}, vec4(1));
  silhouettes = Silhouettes();
  SceneObject* numbers = Child("FlightNumberPanel", card);
  numbers->AddComponent<UiPanel>()->Color.a = 0;
  numbers->GetComponent<UiPanel>()->Place({0, 0}, {280, 84}, {400, 14}, {0, 0});
  Handle<UiText> texts[4];
  FlightNumbers(numbers, texts);
  speed = texts[0];
  glide = texts[1];
  turn = texts[2];
  fade = texts[3];
  if (panel) *panel = numbers;
}

// Columns in the top strip are fixed for the 1200-wide card, while the path and the arrows hang
// from its right edge. The action buttons belong to the details panel, so they come and go with
// it.
SceneObject* MakeDiscCard(World& world) {
  auto* control = MakeCardBase<DiscControl>(world, "DiscControl", &DiscControl::ToggleSelect);
  SceneObject* card = &control->Object();
  AddDiscCardFace(card, control, kCardRow);

  SceneObject* numbers = nullptr;
  AddProfileAndNumbers(card, control->ProfileImage, control->ProfileTextures, control->SpeedText, control->GlideText,
                       control->TurnText, control->FadeText, &numbers);
  control->FlightNumberPanel = numbers;
  auto* warning = Box("WarningSign", card, {16, 10}, {30, 30}, vec4(0.9f, 0.2f, 0.15f, 1));
  warning->Circle = true;
  Label("WarningMark", &warning->Object(), {0, 0}, {30, 30}, 22, UiAlign::Center, true)->Value = "!";
  control->WarningSign = warning;

  control->MoldNameText = Label("MoldNameText", card, {150, 10}, {240, 40}, 32, UiAlign::Start, true);
  auto* favourite = Box("FavoriteImageSmall", card, {150, 84}, {18, 18}, kGold);
  favourite->Circle = true;
  control->FavoriteImageSmall = &favourite->Object();
  control->PlasticText = Label("PlasticText", card, {150, 52}, {110, 28}, 22, UiAlign::Start, false, kGold);
  control->MoldTypeText = Label("MoldTypeText", card, {262, 52}, {130, 28}, 22, UiAlign::Start, false, kMuted);
  control->ManufacturerText = Label("ManufacturerText", card, {174, 80}, {220, 24}, 18, UiAlign::Start, false, kMuted);

  Label("WeightName", card, {700, 14}, {100, 24}, 15, UiAlign::Center, false, kMuted)->Value = "WEIGHT";
  control->WeightText = Label("WeightText", card, {700, 40}, {100, 56}, 28, UiAlign::Center, true);
  Label("ConditionName", card, {820, 14}, {170, 24}, 15, UiAlign::Center, false, kMuted)->Value = "CONDITION";
  auto* condition = Add<UiSlider>("ConditionSlider", card);
  condition->Place({0, 0}, {170, 26}, {820, 54}, {0, 0});
  // The slider works as a gauge here. Taking it out of raycasts lets a tap on it fall through to
  // the card, which toggles the selection.
  condition->Draggable = false;
  condition->ShowHandle = false;
  condition->Interactable = false;
  condition->RaycastTarget = false;
  control->ConditionSlider = condition;
  control->ConditionColors = kConditionColors;

  auto* coin = Box("CoinImage", card, {1010, 46}, {24, 24}, kGold);
  coin->Circle = true;
  control->ValueText = Label("ValueText", card, {1040, 36}, {60, 44}, 30, UiAlign::Start, true, kGold);
  auto* ribbon = Box("Ribbon", card, {1002, 8}, {92, 26}, vec4(0.80f, 0.18f, 0.22f, 1), 8);
  Label("RibbonText", &ribbon->Object(), {0, 0}, {92, 26}, 16, UiAlign::Center, true)->Value = "FOR SALE";
  control->Ribbon = ribbon;

  // The path from above, small beside the arrow while collapsed.
  auto* path = Add<UiImage>("FlightPathImage", card);
  // Anchor and pivot are on the right: on a 1200-wide card this spans 1108 to 1148, and the arrows
  // next to it 1152 to 1192.
  path->Place({1, 0}, {40, 100}, {-52, 8}, {1, 0});
  control->FlightPathImage = path;
  SceneObject* expand = Child("ExpandArrow", card);
  auto* expandText = expand->AddComponent<UiText>();
  expandText->Place({1, 0}, {40, 100}, {-8, 8}, {1, 0});
  expandText->Value = "\u2193";
  expandText->FontSize = 34;
  control->ExpandArrow = expand;
  // Both arrows occupy the same place, so one has to be hidden while the other is shown.
  SceneObject* collapse = Child("CollapseArrow", card);
  auto* collapseText = collapse->AddComponent<UiText>();
  collapseText->Place({1, 0}, {40, 100}, {-8, 8}, {1, 0});
  collapseText->Value = "\u2191";
  collapseText->FontSize = 34;
  control->CollapseArrow = collapse;

  // What opens below the top strip.
  SceneObject* details = Child("DetailsPanel", card);
  auto* detailsPanel = details->AddComponent<UiPanel>();
  detailsPanel->Color.a = 0;
  // Tied to all four sides of the card, so the details grow with it. At the collapsed height the
  // offsets leave a height of -4, so the panel has room just on an expanded card.
  detailsPanel->AnchorMin = {0, 0};
  detailsPanel->AnchorMax = {1, 1};
  detailsPanel->OffsetMin = {4, DiscControl::CollapsedHeight};
  detailsPanel->OffsetMax = {-4, -4};
  control->DetailsPanel = details;
  SceneObject* description = Child("DescriptionPanel", details);
  description->AddComponent<UiPanel>()->Color.a = 0;
  description->GetComponent<UiPanel>()->Place({0, 0}, {760, 130}, {20, 8}, {0, 0});
  auto* descriptionText = Add<UiText>("DescriptionText", description);
  descriptionText->Stretch(0);
  descriptionText->FontSize = 22;
  descriptionText->Horizontal = descriptionText->Vertical = UiAlign::Start;
  descriptionText->Color = kMuted;
  control->DescriptionText = descriptionText;
  control->DescriptionPanel = description;
  auto* bigPath = Add<UiImage>("FlightPathImageLarge", details);
  bigPath->Place({1, 0}, {92, 230}, {-24, 4}, {1, 0});
  control->FlightPathImageLarge = bigPath;
  Label("FlightPathName", details, {800, 8}, {260, 24}, 15, UiAlign::End, false, kMuted)->Value =
      "FLIGHT FROM ABOVE, FULL POWER";

  // The outer lambda may capture by reference because it is used up before this function returns.
  // The click callback lives on in the button, so it copies the handle and the member pointer.
  // Callers step x by 200, which leaves 20 between the 180-wide buttons.
  auto action = [&](const char* name, const char* label, float x, vec4 colour, void (DiscControl::*act)()) {
    UiButton* b = Button(name, details, label, {x, 160}, {180, 60}, colour);
    b->OnClick.Add([c = Handle<DiscControl>(control), act] {
      if (DiscControl* d = c.Get()) (d->*act)();
    });
    return b;
  };
  control->PurchaseButton = action("PurchaseButton", "Buy", 20, vec4(0.13f, 0.55f, 0.45f, 1), &DiscControl::Purchase);
  auto* cover = Add<UiPanel>("PurchaseScreen", &control->PurchaseButton->Object());
  cover->Stretch(0);
  cover->Color = vec4(0.1f, 0.1f, 0.1f, 0.6f);
  cover->CornerRadius = 12;
  cover->RaycastTarget = false;  // the press still reaches the button, which refuses it
  Label("PurchaseScreenText", &cover->Object(), {0, 34}, {180, 24}, 15, UiAlign::Center, false, kMuted)->Value =
      "not enough coins";
  control->PurchaseScreen = &cover->Object();
  control->EquipButton = action("EquipButton", "Throw this", 220, vec4(0.13f, 0.55f, 0.45f, 1), &DiscControl::Equip);
  control->TrashButton = action("TrashButton", "Trash", 420, vec4(0.62f, 0.20f, 0.18f, 1), &DiscControl::Trash);
  control->FavoriteButton =
      action("FavoriteButton", "Favorite", 620, vec4(0.45f, 0.38f, 0.12f, 1), &DiscControl::SetFavorite);
  // The large marks ride on the favourite button's right, wherever the row puts it.
  SceneObject* favouriteButton = &control->FavoriteButton->Object();
  // Starts 12 past the right end of the 180-wide button. The gold mark and the pale one share this
  // spot and stand for the two states, so one of them should be visible at a time.
  auto* large = Box("FavoriteImageLarge", favouriteButton, {192, 12}, {36, 36}, kGold);
  large->Circle = true;
  control->FavoriteImageLarge = &large->Object();
  auto* unselected = Box("FavoriteImageLargeUnselected", favouriteButton, {192, 12}, {36, 36}, vec4(1, 1, 1, 0.25f));
  unselected->Circle = true;
  control->FavoriteImageLargeUnselected = &unselected->Object();
  // Has to stay last: by now the control's widgets are assigned, whereas an earlier call would
  // meet a half-built card.
  control->UnloadDisc();
  return card;
}

SceneObject* MakeMoldCard(World& world) {
  auto* control = MakeCardBase<MoldControl>(world, "MoldControl", &MoldControl::Select);
  SceneObject* card = &control->Object();
  auto* header = Add<UiImage>("HeaderBackground", card);
  header->Stretch(4);
  header->CornerRadius = 11;
  control->HeaderBackground = header;
  AddProfileAndNumbers(card, control->ProfileImage, control->ProfileTextures, control->SpeedText, control->GlideText,
                       control->TurnText, control->FadeText, nullptr);
  control->MoldNameText = Label("MoldNameText", card, {150, 14}, {240, 44}, 34, UiAlign::Start, true);
  control->MoldTypeText = Label("MoldTypeText", card, {150, 60}, {240, 32}, 22, UiAlign::Start, false, kMuted);
  auto* path = Add<UiImage>("FlightPathImage", card);
  path->Place({1, 0}, {40, 100}, {-200, 8}, {1, 0});
  control->FlightPathImage = path;
  Label("ShopText", card, {960, 30}, {200, 50}, 26, UiAlign::End, true, kGold)->Value = "See discs \u2192";
  return card;
}

// Plain pointers to the parts a caller still has to wire or hand out. The coin image is not among
// them, so AddDiscBag looks it up by its object name.
struct Screen {
  SceneObject* panel;
  UiScrollView* grid;
  UiButton* back;
  UiText* title;
  UiText* coins;
};

// A full-screen panel: title, coins and back in the header, the card row under it.
Screen MakeScreen(const char* name, SceneObject* canvas, const char* title) {
  SceneObject* panel = Child(name, canvas);
  auto* background = panel->AddComponent<UiPanel>();
  background->Stretch(0);
  background->Color = vec4(0.05f, 0.06f, 0.07f, 1);  // a screen over another hides it whole
  background->CornerRadius = 0;
  Screen s{panel, nullptr, nullptr, nullptr, nullptr};
  s.back = Button("BackButton", panel, "\u2190 Back", {24, 18}, {170, 60}, vec4(0.25f, 0.28f, 0.31f, 1));
  s.title = Label("TitleText", panel, {220, 18}, {560, 60}, 40, UiAlign::Start, true);
  s.title->Value = title;
  auto* coin = Box("CoinImage", panel, {1040, 34}, {28, 28}, kGold);
  coin->Circle = true;
  s.coins = Label("CoinsText", panel, {1076, 18}, {180, 60}, 34, UiAlign::Start, true, kGold);
  s.coins->Value = "0";
  s.grid = Add<UiScrollView>("Grid", panel);
  // Stretches with the panel between the header and a 12 margin at the bottom. At 1280 x 720 that
  // is 1232 wide and 612 high, room for the 1200-wide cards.
  s.grid->AnchorMin = {0, 0};
  s.grid->AnchorMax = {1, 1};
  s.grid->OffsetMin = {24, kHeaderHeight};
  s.grid->OffsetMax = {-24, -12};
  s.grid->Padding = 4;
  s.grid->RowSpacing = 10;
  panel->SetActive(false);
  return s;
}

// A yes-or-no dialog over the whole screen.
SceneObject* MakeConfirmation(const char* name, SceneObject* canvas, UiText*& text, UiButton*& yes, UiButton*& no,
                              const char* yesLabel) {
  // Hands back its text and both buttons through reference parameters and attaches no callbacks,
  // so closing the dialog is up to the handlers the caller adds.
  SceneObject* dialog = Child(name, canvas);
  auto* shade = dialog->AddComponent<UiPanel>();
  shade->Stretch(0);
  shade->Color = vec4(0, 0, 0, 0.6f);
  shade->CornerRadius = 0;
  auto* box = Add<UiPanel>("Box", dialog);
  box->Place({0.5f, 0.5f}, {700, 300});
  box->Color = vec4(0.12f, 0.14f, 0.16f, 1);
  text = Label("Text", &box->Object(), {30, 30}, {640, 140}, 30, UiAlign::Center);
  text->Wrap = true;
  yes = Button("Yes", &box->Object(), yesLabel, {370, 200}, {280, 70});
  no = Button("No", &box->Object(), "Cancel", {50, 200}, {280, 70}, vec4(0.35f, 0.37f, 0.40f, 1));
  dialog->SetActive(false);
  return dialog;
}

// Puts the list component on the panel but its dialogs on the canvas passed in, so they do not
// vanish with the panel. The dialogs prefix keeps object names apart when rows share a canvas, as
// with MyDiscsDiscPurchaseConfirmationPanel and ProShopDiscPurchaseConfirmationPanel.
DiscsUI* MakeDiscRow(const Screen& screen, SceneObject* canvas, const char* dialogs) {
  auto* row = screen.panel->AddComponent<DiscsUI>();
  row->DiscGrid = screen.grid;
  UiText* text = nullptr;
  UiButton *yes = nullptr, *no = nullptr;
  std::string buy = std::string(dialogs) + "DiscPurchaseConfirmationPanel";
  row->DiscPurchaseConfirmationPanel = MakeConfirmation(buy.c_str(), canvas, text, yes, no, "Buy");
  row->DiscPurchaseConfirmationText = text;
  Handle<DiscsUI> h(row);
  yes->OnClick.Add([h] {
    if (h) h->DiscPurchaseConfirmationForward();
  });
  no->OnClick.Add([h] {
    if (h) h->CloseDiscPurchaseConfirmation();
  });
  std::string trash = std::string(dialogs) + "DiscTrashConfirmationPanel";
  // This call overwrites text, yes and no, so the purchase dialog must be fully wired before it.
  row->DiscTrashConfirmationPanel = MakeConfirmation(trash.c_str(), canvas, text, yes, no, "Trash");
  row->DiscTrashConfirmationText = text;
  yes->OnClick.Add([h] {
    if (h) h->DiscTrashConfirmationForward();
  });
  no->OnClick.Add([h] {
    if (h) h->CloseDiscTrashPurchaseConfirmation();
  });
  return row;
}
}  // namespace

// Registers the templates itself, so the bag does not depend on AddEquipmentScreens having run.
// The returned pointers are bare and hold good just as long as the panel lives; the back button
// still needs a callback from the caller.
DiscBagScreen AddDiscBag(SceneObject* parent, SceneObject* dialogs) {
  RegisterEquipmentTemplates();
  Screen bag = MakeScreen("DiscsPanel", parent, "Your Bag");
  // Over the header's coin counter: the bag in the hole is for choosing, not for spending.
  bag.coins->Object().SetActive(false);
  // Found by the name MakeScreen gave it; after a rename there, the coin at 1040 would stay
  // visible where the sort button now sits, from 1000 to 1150.
  if (Transform* coin = bag.panel->GetTransform().Find("CoinImage")) coin->Object().SetActive(false);
  DiscsUI* row = MakeDiscRow(bag, dialogs, "HoleBag");
  row->CanSelect = true;
  row->CanFavorite = true;
  row->Trashable = false;
  row->SortText = Label("SortText", bag.panel, {780, 18}, {200, 60}, 24, UiAlign::End, false, kMuted);
  UiButton* sort = Button("SortButton", bag.panel, "Sort", {1000, 18}, {150, 60}, vec4(0.25f, 0.28f, 0.31f, 1));
  sort->OnClick.Add([h = Handle<DiscsUI>(row)] {
    if (h) h->CycleSort();
  });
  return DiscBagScreen{bag.panel, row, bag.back, sort};
}

// Reuses DiscControl for a smaller card without price, arrows, details or action buttons. Those
// fields keep their defaults, so DiscControl code that runs on this card has to cope with them
// being unset. The tap's callback is left to the caller.
DiscControl* AddActiveDiscCard(SceneObject* parent, const char* buttonName, vec2 topLeft) {
  SceneObject* card = Child(buttonName, parent);
  auto* control = AddCardRoot<DiscControl>(card, 430, topLeft);
  control->CanSelect = false;
  AddDiscCardFace(card, control, 40);
  control->ProfileImage = Box("ProfileImage", card, {12, 48}, {110, 55}, vec4(1));
  control->ProfileTextures = Silhouettes();
  control->MoldNameText = Label("MoldNameText", card, {16, 6}, {250, 36}, 28, UiAlign::Start, true);
  control->PlasticText = Label("PlasticText", card, {270, 10}, {146, 30}, 20, UiAlign::End, false, kGold);
  control->MoldTypeText = Label("MoldTypeText", card, {132, 50}, {130, 26}, 20, UiAlign::Start, false, kMuted);
  control->WeightText = Label("WeightText", card, {262, 50}, {70, 26}, 20, UiAlign::Start, true);
  // The four flight numbers in a row, small.
  Handle<UiText>* numbers[] = {&control->SpeedText, &control->GlideText, &control->TurnText, &control->FadeText};
  // The pointers must stay in the order speed, glide, turn, fade to match the list cards. Columns
  // are 38 apart, so the last box spans 246 to 280 and clears the condition slider at 338.
  for (int i = 0; i < 4; ++i) {
    const float x = 132 + i * 38.0f;
    Box("NumberBox", card, {x, 80}, {34, 28}, vec4(0, 0, 0, 0.35f), 6);
    *numbers[i] = Label("Number", card, {x, 80}, {34, 28}, 20, UiAlign::Center, true);
  }
  auto* condition = Add<UiSlider>("ConditionSlider", card);
  condition->Place({0, 0}, {80, 18}, {338, 86}, {0, 0});
  condition->Draggable = false;
  condition->ShowHandle = false;
  condition->Interactable = false;
  condition->RaycastTarget = false;
  control->ConditionSlider = condition;
  control->ConditionColors = kConditionColors;
  Label("ConditionName", card, {338, 54}, {80, 26}, 14, UiAlign::Center, false, kMuted)->Value = "WEAR";
  auto* warning = Box("WarningSign", card, {96, 52}, {22, 22}, vec4(0.9f, 0.2f, 0.15f, 1));
  warning->Circle = true;
  Label("WarningMark", &warning->Object(), {0, 0}, {22, 22}, 16, UiAlign::Center, true)->Value = "!";
  control->WarningSign = warning;
  auto* favourite = Box("FavoriteImageSmall", card, {404, 54}, {16, 16}, kGold);
  favourite->Circle = true;
  control->FavoriteImageSmall = &favourite->Object();
  // A tap anywhere on the card is the card's own.
  std::vector<Transform*> open(card->GetTransform().Children());
  // Walks every descendant with a stack of its own, starting from the children so that the card's
  // root button stays tappable. Objects without a UiElement are passed over, but their children
  // are still visited. It has to run after the last widget is added, or that one would be missed.
  while (!open.empty()) {
    Transform* t = open.back();
    open.pop_back();
    if (auto* e = t->Object().GetComponent<UiElement>()) e->RaycastTarget = false;
    for (Transform* c : t->Children()) open.push_back(c);
  }
  return control;
}

// Handles that yield no text are skipped, so this can be called on an EquipmentScreens that was
// never filled. The hole bag's counter is not included, as it is hidden.
void EquipmentScreens::ShowCoins(int coins) const {
  for (const Handle<UiText>& text : {MyDiscsCoinsText, ProShopMoldsCoinsText, ProShopCoinsText})
    if (UiText* t = text.Get()) t->Value = std::to_string(coins);
}

// Asks before registering, so AddDiscBag and AddEquipmentScreens can call it in either order
// without replacing a template that is already there.
void RegisterEquipmentTemplates() {
  if (!Templates::Has("DiscControl")) Templates::Register("DiscControl", MakeDiscCard);
  if (!Templates::Has("MoldControl")) Templates::Register("MoldControl", MakeMoldCard);
}

// Puts the three panels and their dialogs on one canvas and copies the pointers from each Screen
// into handles for the caller. Sorting and the dialog buttons are wired here; the back buttons are
// not.
EquipmentScreens AddEquipmentScreens(World& world) {
  RegisterEquipmentTemplates();
  EquipmentScreens screens;
  SceneObject* canvas = world.CreateObject("EquipmentCanvas");
  auto* equipment = canvas->AddComponent<UiCanvas>();
  equipment->SortOrder = 20;
  equipment->FitReference = true;  // the cards' columns stay on a screen held upright
  screens.Canvas = canvas;

  Screen bag = MakeScreen("MyDiscsPanel", canvas, "My Discs");
  DiscsUI* myDiscs = MakeDiscRow(bag, canvas, "MyDiscs");
  myDiscs->CanSelect = true;
  myDiscs->CanFavorite = true;
  // Sits left of the coin at 1040, which stays visible on this panel. The text box starts at 620,
  // inside the title's box of 220 to 780, so this layout needs a short title.
  myDiscs->SortText = Label("SortText", bag.panel, {620, 18}, {200, 60}, 24, UiAlign::End, false, kMuted);
  UiButton* sort = Button("SortButton", bag.panel, "Sort", {840, 18}, {150, 60}, vec4(0.25f, 0.28f, 0.31f, 1));
  sort->OnClick.Add([h = Handle<DiscsUI>(myDiscs)] {
    if (h) h->CycleSort();
  });
  screens.MyDiscsPanel = bag.panel;
  screens.MyDiscsUI = myDiscs;
  screens.MyDiscsBackButton = bag.back;
  screens.MyDiscsSortButton = sort;
  screens.MyDiscsCoinsText = bag.coins;

  Screen molds = MakeScreen("ProShopMoldsPanel", canvas, "Pro Shop");
  auto* moldList = molds.panel->AddComponent<MoldsUI>();
  moldList->MoldsGrid = molds.grid;
  screens.ProShopMoldsPanel = molds.panel;
  screens.ProShopMoldsUI = moldList;
  screens.ProShopMoldsBackButton = molds.back;
  screens.ProShopMoldsCoinsText = molds.coins;

  Screen shop = MakeScreen("ProShopPanel", canvas, "");
  DiscsUI* offer = MakeDiscRow(shop, canvas, "ProShop");
  // CanSelect is not set for the offer and keeps the default from DiscsUI; the player's own row
  // likewise leaves Trashable alone.
  offer->CanFavorite = false;
  offer->Trashable = false;
  screens.ProShopPanel = shop.panel;
  screens.ProShopDiscsUI = offer;
  screens.ProShopBackButton = shop.back;
  screens.ProShopTitleText = shop.title;
  screens.ProShopCoinsText = shop.coins;
  return screens;
}

}  // namespace kestrin

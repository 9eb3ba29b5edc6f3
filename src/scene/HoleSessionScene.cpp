#include "scene/HoleSessionScene.h"

#include <cstdio>
#include <filesystem>

#include "cameras/CoreCamera.h"
#include "cameras/CoreCameraAnchor.h"
#include "cameras/CoreCameraManager.h"
#include "cameras/TreeClearSight.h"
#include "equipment/DiscControl.h"
#include "equipment/DiscsUI.h"
#include "holegen/BiomeTable.h"
#include "holegen/HoleEngine.h"
#include "holegen/WindObject.h"
#include "holeplay/HoleManager.h"
#include "holeplay/HoleReplay.h"
#include "holeplay/RoundEngine.h"
#include "holeplay/DailyHoleKeeper.h"
#include "holeplay/CodeCourse.h"
#include "holeplay/ReplayRecorder.h"
#include "holeplay/ReplayRunner.h"
#include "holeplay/RoundOutcomes.h"
#include "holeplay/ScorecardControl.h"
#include "holeplay/ThrowBot.h"
#include "progression/PlayerControl.h"
#include "input/SwipeInput.h"
#include "input/TouchController.h"
#include "input/TripleClickMeter.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiWorldLabel.h"
#include "scene/CoreCameraRig.h"
#include "scene/EquipmentScreens.h"
#include "scene/GameScene.h"
#include "scene/Icons.h"
#include "scene/ScorecardWidget.h"
#include "services/GameServicesManager.h"
#include "startup/KestrinCore.h"

namespace kestrin {

namespace {
// Light text straight over the hole (no panel behind it) keeps a dark shadow to stay readable
// on snow and sand.
constexpr vec4 kOverWorld{0, 0, 0, 0.65f};

// The wind arrow, pointing along +z: a flat shaft and head, drawn from both sides.
std::shared_ptr<Mesh> WindArrowMesh() {
  static const std::shared_ptr<Mesh> mesh = [] {
    auto m = std::make_shared<Mesh>();
    const float w = 0.025f, head = 0.07f, back = -0.12f, neck = 0.04f, tip = 0.14f;
    m->Vertices = {{-w, 0, back},
                   {w, 0, back},
                   {w, 0, neck},
                   {-w, 0, neck},
                   {-head, 0, neck},
                   {head, 0, neck},
                   {0, 0, tip},
                   // the same shape standing up, so it reads from the side as well
                   {0, -w, back},
                   {0, w, back},
                   {0, w, neck},
                   {0, -w, neck},
                   {0, -head, neck},
                   {0, head, neck}};
    m->SetTriangles({0, 3, 2, 0, 2, 1, 4, 6, 5, 7, 10, 9, 7, 9, 8, 11, 6, 12});
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
  }();
  return mesh;
}

// A biome's loading picture: its sky over rolling hills in its own ground colours.
std::shared_ptr<const Texture> BiomeBackground(const BiomeEntry& biome) {
  constexpr int w = 320, h = 180;
  auto t = std::make_shared<Texture>(w, h);
  t->Name = "Background" + biome.TypeName;
  t->Wrap = TextureWrap::Clamp;
  const BiomeSettings& b = biome.Settings;
  const Color far = Lerp(b.splat1.Tint, b.Sky.Horizon, 0.45f), near = b.splat0.Tint;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = static_cast<float>(x) / w, v = static_cast<float>(y) / h;  // v: 0 at the top
      const float farHill = 0.55f - 0.06f * std::sin(u * 7.0f + 1.3f) - 0.03f * std::sin(u * 17.0f);
      const float nearHill = 0.72f - 0.05f * std::sin(u * 4.0f + 0.4f) - 0.02f * std::sin(u * 23.0f + 2.0f);
      Color c = v < 0.6f ? Lerp(b.Sky.Top, b.Sky.Horizon, v / 0.6f) : b.Sky.Horizon;
      if (v > farHill) c = Lerp(far, Lerp(far, Color(0, 0, 0), 0.2f), (v - farHill) * 3);
      if (v > nearHill) c = Lerp(near, Lerp(near, Color(0, 0, 0), 0.45f), (v - nearHill) * 3);
      c.a = 1;
      t->SetPixel(x, h - 1 - y, c);
    }
  t->Apply();
  return t;
}

// Widget makers on the reference screen of 1280 x 720 (a phone held sideways).
struct Builder {
  World& world;
  HoleScreen& screen;

  SceneObject* Object(const std::string& name, SceneObject* parent) {
    return world.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  }
  SceneObject* Panel(const std::string& name, SceneObject* parent, vec2 anchor, vec2 size, vec2 offset, vec2 pivot,
                     float alpha = 0.0f) {
    SceneObject* o = Object(name, parent);
    auto* p = o->AddComponent<UiPanel>();
    p->Color.a = alpha;
    p->Place(anchor, size, offset, pivot);
    return o;
  }
  SceneObject* Layer(const std::string& name, SceneObject* parent) {
    SceneObject* o = Object(name, parent);
    auto* p = o->AddComponent<UiPanel>();
    p->Color.a = 0;
    p->Stretch(0);
    return o;
  }
  UiText* Text(const std::string& name, SceneObject* parent, vec2 anchor, vec2 size, vec2 offset, vec2 pivot,
               float fontSize = 26, const std::string& value = "") {
    auto* t = Object(name, parent)->AddComponent<UiText>();
    t->Place(anchor, size, offset, pivot);
    t->FontSize = fontSize;
    t->Value = value;
    return t;
  }
  UiButton* Button(const std::string& handler, const std::string& label, SceneObject* parent, vec2 anchor, vec2 size,
                   vec2 offset, vec2 pivot) {
    auto* b = Object(handler, parent)->AddComponent<UiButton>();
    b->Label = label;
    b->FontSize = 26;
    b->Place(anchor, size, offset, pivot);
    screen.Buttons.push_back(b);
    return b;
  }
  // Makes the panel `o` a sheet over the hole: lifted above the rest of the canvas, on an
  // opaque card of its own size, with the screen around it shaded and its taps held.
  void Sheet(SceneObject* o, float cornerRadius = 18) {
    auto* p = o->GetComponent<UiPanel>();
    p->Color.a = 0;
    p->OnTop = true;
    auto* shade = Object("Shade", o)->AddComponent<UiImage>();
    shade->Stretch(-4000);
    shade->Color = {0, 0, 0, 0.5f};
    auto* card = Object("Card", o)->AddComponent<UiImage>();
    card->Stretch(0);
    card->Color = {0.07f, 0.09f, 0.11f, 1};
    card->CornerRadius = cornerRadius;
  }
  // A centred dialog with a title, a body and a row of buttons (handler, label).
  SceneObject* Dialog(const std::string& name, SceneObject* parent, const std::string& title, const std::string& body,
                      std::initializer_list<std::pair<const char*, const char*>> buttons) {
    SceneObject* d = Panel(name, parent, {0.5f, 0.5f}, {720, 400}, {0, 0}, {0.5f, 0.5f});
    Sheet(d);
    auto* t = Text("Title", d, {0.5f, 0}, {680, 60}, {0, 20}, {0.5f, 0}, 34, title);
    t->Bold = true;
    auto* b = Text("Body", d, {0.5f, 0}, {660, 200}, {0, 90}, {0.5f, 0}, 24, body);
    b->Horizontal = UiAlign::Start;
    b->Vertical = UiAlign::Start;
    const float width = 200, gap = 20;
    const float total = static_cast<float>(buttons.size()) * width + static_cast<float>(buttons.size() - 1) * gap;
    float x = -total / 2;
    for (const auto& [handler, label] : buttons) {
      Button(handler, label, d, {0.5f, 1}, {width, 80}, {x, -24}, {0, 1});
      x += width + gap;
    }
    d->SetActive(false);
    return d;
  }
  // A first-use tip: a short card under the header that leaves the hole, the line and the
  // controls it talks about in view. It sits between the hole's name and the menu at the left
  // and the player summary, the match's scores and the disc card at the right.
  SceneObject* Tip(const std::string& name, SceneObject* parent, const std::string& title, const std::string& body,
                   const char* closeHandler) {
    SceneObject* d = Panel(name, parent, {0, 0}, {630, 190}, {290, 96}, {0, 0}, 0.9f);
    auto* t = Text("Title", d, {0, 0}, {400, 44}, {24, 12}, {0, 0}, 28, title);
    t->Bold = true;
    t->Horizontal = UiAlign::Start;
    auto* b = Text("Body", d, {0, 0}, {400, 126}, {24, 56}, {0, 0}, 21, body);
    b->Horizontal = UiAlign::Start;
    b->Vertical = UiAlign::Start;
    Button(closeHandler, "Got it", d, {1, 0}, {180, 62}, {-20, 16}, {1, 0});
    Button("OpenDisableTooltipsConfirmationPanel", "No more tips", d, {1, 0}, {180, 62}, {-20, 92}, {1, 0})->FontSize =
        22;
    d->SetActive(false);
    return d;
  }
};

class PlayHoleRun;
PlayHoleRun* currentRun = nullptr;
int exitCode = 0;

// Boots with the game, then builds the requested hole and opens it in the session.
class PlayHoleRun : public Component {
 public:
  PlayHoleOptions Options;

  void Start() override {
    currentRun = this;
    StartRoutine(Run());
  }
  void OnDestroy() override {
    if (currentRun == this) currentRun = nullptr;
  }

 private:
  Routine Run() {
    KestrinCore* core = Object().GetWorld().FindObjectOfType<KestrinCore>();
    while (core && !core->Started()) co_await NextFrame();
    HoleEngine::Instance()->BuildHole(Options.Request);
    RoundEngine* rounds = RoundEngine::Instance();
    rounds->Reset();
    rounds->CurrentThrowMode = ThrowMode::QuickPlay;
    rounds->CurrentRound.CurrentBiomeTypeId = HoleEngine::Instance()->CurrentBiomeTypeId;
    rounds->CurrentRound.CurrentTeeLength = static_cast<int>(Options.Request.Tee);
    rounds->CurrentRound.CurrentBasketLength = static_cast<int>(Options.Request.Basket);
    HoleManager* session = HoleManager::Instance();
    // No menus in this run: leaving the hole (the start-up object closes it) ends the run.
    session->OnBackToPlayMenu.Add([] { FrameLoop::Quit(); });
    if (!Options.ShotsFolder.empty()) {
      std::filesystem::create_directories(Options.ShotsFolder);
      session->OnStateEntered.Add([this](HoleSceneState s) { StartRoutine(Shot(s)); });
    }
    if (!Options.RecordTo.empty())
      if (auto* recorder = session->Object().GetComponent<ReplayRecorder>()) recorder->RecordTo = Options.RecordTo;
    if (Options.Replay) {
      auto* runner = Object().AddComponent<ReplayRunner>();
      runner->Replay = *Options.Replay;
      runner->Paced = Options.Paced;
      runner->DwellFrames = Options.Paced ? 60 : 0;
      runner->Out = Options.ReplayOut;
      runnerRef = runner;
    }
    if (Options.Bot) {
      auto* bot = Object().AddComponent<ThrowBot>();
      bot->Seed = Options.BotSeed;
      bot->HoleSeed = Options.Request.Hole.HoleSeed;
      bot->QuitWhenDone = true;
      if (!Options.ShotsFolder.empty()) bot->StateDwellFrames = 40;
      botRef = bot;
    }
    session->OpenHole();
  }

  // The state as it looks once its camera has settled (or the next state began).
  Routine Shot(HoleSceneState state) {
    const int number = ++shots;
    for (int i = 0; i < 30 && HoleManager::Instance()->CurrentHoleSceneState == state; ++i) co_await NextFrame();
    co_await EndOfFrame();
    char name[64];
    std::snprintf(name, sizeof name, "%02d-%s.png", number, ToString(state));
    const std::string path = (std::filesystem::path(Options.ShotsFolder) / name).string();
    std::string error;
    // A state picture asked for and not written is a failed run, not a note in the log.
    if (!Options.Backend || !Options.Backend->Screenshot(path, error)) throw Error("--shots: " + error);
  }

  int shots = 0;

 public:
  Handle<ThrowBot> botRef;
  Handle<ReplayRunner> runnerRef;
};

}  // namespace

const ReplayRunner* PlayHoleReplay() { return currentRun ? currentRun->runnerRef.Get() : nullptr; }

int PlayHoleExitCode() {
  if (currentRun && currentRun->runnerRef) return currentRun->runnerRef->Reproduced() ? 0 : 1;
  if (!currentRun || !currentRun->botRef) return exitCode;
  return currentRun->botRef->Completed() ? 0 : 1;
}

HoleManager* AddHoleSession(World& world) {
  SceneObject* managerObject = world.CreateObject("HoleManager");
  // Wake the widgets first; the manager comes last so that its references are in place.
  managerObject->SetActive(false);
  auto* session = managerObject->AddComponent<HoleManager>();
  HoleScreen& s = session->Screen;
  Builder b{world, s};

  // The game's camera rig, as an editor sets it up: the pivot, the camera on it and the wind
  // indicator the camera carries; the session frames its states with the rig's presets.
  SceneObject* rigObject = world.CreateObject("CoreCameraManager");
  SceneObject* pivot = world.CreateObject("CoreCameraAnchor", &rigObject->GetTransform());
  SceneObject* cameraObject = world.CreateObject("CoreCamera", &rigObject->GetTransform());
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->FieldOfView = 55;
  camera->MinHorizontalFieldOfView = 64;
  camera->FarClipPlane = 1500;
  camera->Depth = 10;
  auto* coreCamera = cameraObject->AddComponent<CoreCamera>();
  coreCamera->SetAnchor(pivot->AddComponent<CoreCameraAnchor>());
  // Trees between the camera and what it watches fade out of the way.
  cameraObject->AddComponent<TreeClearSight>()->Camera = coreCamera;
  SceneObject* wind = world.CreateObject("WindIndicator", &cameraObject->GetTransform());
  coreCamera->WindObject = wind->AddComponent<WindObject>();
  // Low in the top corner of the view, small enough to stay out of the way of the hole.
  wind->GetTransform().SetLocalPosition({0.55f, 0.28f, 1.6f});
  SceneObject* arrow = world.CreateObject("WindArrow", &wind->GetTransform());
  arrow->AddComponent<MeshFilter>()->SharedMesh = WindArrowMesh();
  auto* arrowRenderer = arrow->AddComponent<MeshRenderer>();
  auto arrowMaterial = std::make_shared<Material>("WindArrow", Color::Bytes(240, 240, 230));
  arrowMaterial->Shade = Shading::Unlit;
  arrowMaterial->DoubleSided = true;
  arrowRenderer->SetMaterial(arrowMaterial);
  arrowRenderer->CastShadows = false;
  wind->SetActive(false);
  rigObject->AddComponent<CoreCameraManager>();
  auto* rig = rigObject->AddComponent<CoreCameraRig>();
  rig->Camera = coreCamera;
  session->Camera = rig;

  SceneObject* canvas = world.CreateObject("HoleCanvas");
  auto* holeCanvas = canvas->AddComponent<UiCanvas>();
  holeCanvas->SortOrder = 10;
  holeCanvas->FitReference = true;
  s.HoleCanvas = canvas;
  SceneObject* root = b.Layer("HoleCanvasGroup", canvas);
  s.HoleCanvasGroup = root->GetComponent<UiPanel>();

  auto* water = b.Object("WaterFilter", root)->AddComponent<UiImage>();
  water->Stretch(0);
  water->Color = {0.1f, 0.3f, 0.5f, 0.45f};
  water->RaycastTarget = false;
  s.WaterFilter = &water->Object();
  s.WaterFilter->SetActive(false);

  // Header strip: hole, distance, wind, throws, round, to the pin, frame rate.
  SceneObject* header = b.Panel("Header", root, {0.5f, 0}, {1280, 64}, {0, 0}, {0.5f, 0}, 0.65f);
  s.Header = header;
  // The biome's picture along the strip, faint behind the texts; it goes while a replay runs.
  auto* headerImage = b.Object("InGameHeaderImage", header)->AddComponent<UiImage>();
  headerImage->Stretch(0);
  headerImage->Color = {1, 1, 1, 0.35f};
  headerImage->RaycastTarget = false;
  s.InGameHeaderImage = &headerImage->Object();
  SceneObject* holeInfo = b.Panel("HoleInfo", header, {0, 0}, {520, 64}, {0, 0}, {0, 0});
  s.HoleInfo = holeInfo;
  s.HoleNumberText = b.Text("HoleNumberText", holeInfo, {0, 0.5f}, {70, 56}, {16, 0}, {0, 0.5f}, 34);
  s.HoleNumberText->Bold = true;
  s.CourseNameText = b.Text("CourseNameText", holeInfo, {0, 0.5f}, {200, 56}, {90, 0}, {0, 0.5f}, 22);
  s.HoleDistanceText = b.Text("HoleDistanceText", holeInfo, {0, 0.5f}, {110, 56}, {290, 0}, {0, 0.5f}, 24);
  s.HoleSeedText = b.Text("HoleSeedText", holeInfo, {0, 0.5f}, {130, 56}, {390, 0}, {0, 0.5f}, 18);
  // Under the number: the hole's name, and the tee and basket lengths as colour marks.
  s.HoleNameText = b.Text("HoleNameText", header, {0, 0}, {260, 26}, {16, 64}, {0, 0}, 20);
  s.HoleNameText->Horizontal = UiAlign::Start;
  auto mark = [&](const char* name, float x, Icon icon) {
    auto* m = b.Object(name, header)->AddComponent<UiImage>();
    m->Place({0, 0}, {22, 22}, {x, 66}, {0, 0});
    m->Image = IconTexture(icon);
    m->RaycastTarget = false;
    return m;
  };
  s.TeeLengthImage = mark("TeeLengthImage", 280, Icon::Tee);
  s.BasketLengthImage = mark("BasketLengthImage", 308, Icon::Basket);
  SceneObject* windInfo = b.Panel("WindInfo", header, {0.5f, 0}, {200, 64}, {10, 0}, {0.5f, 0});
  s.WindInfo = windInfo;
  s.WindDirectionText = b.Text("WindLabel", windInfo, {0, 0.5f}, {96, 56}, {0, 0}, {0, 0.5f}, 18, "Wind");
  s.WindValueText = b.Text("WindValueText", windInfo, {0, 0.5f}, {104, 56}, {96, 0}, {0, 0.5f}, 22);
  SceneObject* roundInfo = b.Panel("RoundInfo", header, {1, 0}, {520, 64}, {0, 0}, {1, 0});
  s.RoundInfo = roundInfo;
  b.Text("ThrowsLabel", roundInfo, {0, 0.5f}, {90, 56}, {0, 0}, {0, 0.5f}, 20, "Throws");
  s.HoleThrowsText = b.Text("HoleThrowsText", roundInfo, {0, 0.5f}, {50, 56}, {90, 0}, {0, 0.5f}, 32);
  b.Text("PinLabel", roundInfo, {0, 0.5f}, {60, 56}, {150, 0}, {0, 0.5f}, 20, "Pin");
  s.ToPinDistanceText = b.Text("ToPinDistanceText", roundInfo, {0, 0.5f}, {96, 56}, {200, 0}, {0, 0.5f}, 24);
  s.RoundThrowsText = b.Text("RoundThrowsText", roundInfo, {0, 0.5f}, {60, 56}, {300, 0}, {0, 0.5f}, 22);
  s.RoundScoreText = b.Text("RoundScoreText", roundInfo, {0, 0.5f}, {60, 56}, {360, 0}, {0, 0.5f}, 26);
  s.FPSText = b.Text("FPSText", roundInfo, {0, 0.5f}, {60, 56}, {440, 0}, {0, 0.5f}, 16);

  // The cover while the hole is set up.
  SceneObject* loading = b.Panel("LoadingScreen", root, {0.5f, 0.5f}, {1280, 720}, {0, 0}, {0.5f, 0.5f}, 1.0f);
  loading->GetComponent<UiPanel>()->Color = {0.08f, 0.1f, 0.12f, 1};
  auto* loadingImage = b.Object("LoadingBackgroundImage", loading)->AddComponent<UiImage>();
  loadingImage->Stretch(0);
  loadingImage->Color = {0.08f, 0.1f, 0.12f, 1};  // until the biome's picture is on it
  loadingImage->RaycastTarget = false;
  s.LoadingBackgroundImage = loadingImage;
  auto* cardImage = b.Object("ScorecardBackgroundImage", loading)->AddComponent<UiImage>();
  cardImage->Place({0.5f, 0.5f}, {1200, 300}, {0, 150}, {0.5f, 0.5f});
  cardImage->Color = {0.35f, 0.35f, 0.35f, 0.9f};
  cardImage->CornerRadius = 16;
  cardImage->RaycastTarget = false;
  s.ScorecardBackgroundImage = cardImage;
  auto* loadingText =
      b.Text("LoadingText", loading, {0.5f, 0.5f}, {800, 100}, {0, -150}, {0.5f, 0.5f}, 44, "Loading hole ...");
  loadingText->Bold = true;
  for (const BiomeEntry& biome : BiomeTable::Get().Entries()) session->Backgrounds.push_back(BiomeBackground(biome));
  s.LoadingScreen = loading;

  const vec2 bottomRight{1, 1}, bottomLeft{0, 1}, topLeft{0, 0}, topRight{1, 0};

  // Preview: play, the tee/basket view and a fold-out menu.
  SceneObject* preview = b.Layer("HolePreviewPanel", root);
  s.HolePreviewPanel = preview;
  b.Button("PlayHole", "Play", preview, bottomRight, {260, 110}, {-40, -40}, bottomRight);
  b.Button("HolePreiewCamera", "Tee / Basket", preview, bottomLeft, {260, 90}, {40, -40}, bottomLeft);
  s.HolePreviewMenuButton =
      &b.Button("OpenHolePreviewMenu", "Menu", preview, topLeft, {140, 70}, {20, 96}, topLeft)->Object();
  SceneObject* previewMenu = b.Panel("HolePreviewMenu", preview, topLeft, {300, 360}, {20, 96}, topLeft, 0.9f);
  s.HolePreviewMenu = previewMenu;
  b.Button("OpenHelpPanel1", "Help", previewMenu, {0.5f, 0}, {260, 70}, {0, 20}, {0.5f, 0});
  b.Button("OpenKestrinFAQPanel", "FAQ", previewMenu, {0.5f, 0}, {260, 70}, {0, 105}, {0.5f, 0});
  b.Button("OpenHoleSceneQuitConfirmation", "Leave", previewMenu, {0.5f, 0}, {260, 70}, {0, 190}, {0.5f, 0});
  b.Button("CloseHolePreviewMenu", "Close", previewMenu, {0.5f, 0}, {260, 70}, {0, 275}, {0.5f, 0});
  previewMenu->SetActive(false);

  // Throw setup: the three settings, the disc, the menu, the tap-in.
  SceneObject* pre = b.Layer("PreThrowPanel", root);
  s.PreThrowPanel = pre;
  auto setting = [&](const char* handler, float y, Handle<UiText>& label) {
    UiButton* button = b.Button(handler, "", pre, topLeft, {200, 70}, {20, y}, topLeft);
    label = b.Text(std::string(handler) + "Text", &button->Object(), {0.5f, 0.5f}, {190, 60}, {0, 0}, {0.5f, 0.5f}, 26);
  };
  setting("CycleThrowType", 170, s.ThrowTypeButtonText);
  setting("CycleThrowPace", 250, s.ThrowPaceButtonText);
  setting("CycleThrowScale", 330, s.ThrowScaleButtonText);
  // Opens the throw screen without arming the meter, to switch to the swipe first; the meter's
  // own button below is the one that throws.
  b.Button("OpenThrowInput", "Swipe / meter", pre, bottomRight, {200, 70}, {-40, -160}, bottomRight)->FontSize = 22;
  // The disc in hand as a card; a tap on it opens the bag.
  DiscControl* activeDisc = AddActiveDiscCard(pre, "OpenDiscs", {1280 - 90 - 430, 316});
  s.Buttons.push_back(activeDisc->Object().GetComponent<UiButton>());
  session->ActiveDiscControl = activeDisc;
  s.PreThrowMenuButton = &b.Button("OpenPreThrowMenu", "Menu", pre, topLeft, {140, 70}, {20, 96}, topLeft)->Object();
  SceneObject* preMenu = b.Panel("PreThrowMenu", pre, topLeft, {300, 450}, {20, 96}, topLeft);
  b.Sheet(preMenu);  // above the sliders and tips made after it
  s.PreThrowMenu = preMenu;
  b.Button("QuitHole", "Restart hole", preMenu, {0.5f, 0}, {260, 70}, {0, 20}, {0.5f, 0});
  b.Button("OpenHelpPanel1", "Help", preMenu, {0.5f, 0}, {260, 70}, {0, 105}, {0.5f, 0});
  b.Button("OpenKestrinFAQPanel", "FAQ", preMenu, {0.5f, 0}, {260, 70}, {0, 190}, {0.5f, 0});
  b.Button("OpenHoleSceneQuitConfirmation", "Leave", preMenu, {0.5f, 0}, {260, 70}, {0, 275}, {0.5f, 0});
  b.Button("ClosePreThrowMenu", "Close", preMenu, {0.5f, 0}, {260, 70}, {0, 360}, {0.5f, 0});
  preMenu->SetActive(false);
  s.TapInButton = &b.Button("TapIn", "Tap in", root, bottomRight, {260, 110}, {-40, -40}, bottomRight)->Object();
  s.TapInButton->SetActive(false);
  SceneObject* zoomPanel = b.Layer("PreThrowZoomPanel", root);
  b.Text("ZoomHint", zoomPanel, {0.5f, 0}, {700, 50}, {0, 80}, {0.5f, 0}, 24, "Along the flight line")->Shadow =
      kOverWorld;
  s.PreThrowZoomPanel = zoomPanel;
  zoomPanel->SetActive(false);

  // The meter: bar along the bottom, lean slider at the right, the throw button.
  SceneObject* meterUi = b.Layer("TripleClickUI", root);
  s.TripleClickUI = meterUi;
  TripleClickMeter* meter = TripleClickMeter::Build(*meterUi);
  session->TripleClickMeter = meter;
  s.LeanSlider = meter->LeanSlider;

  // Aiming sliders: the disc angle and the walk along the flight line, at the left.
  SceneObject* touchObject = world.CreateObject("TouchController");
  auto* touch = touchObject->AddComponent<TouchController>();
  auto* angle = b.Object("DiscAngleSlider", root)->AddComponent<UiSlider>();
  angle->Place({0, 1}, {300, 44}, {240, -150}, {0, 1});
  angle->SetValueWithoutNotify(0.5f);
  auto* zoom = b.Object("ZoomSlider", root)->AddComponent<UiSlider>();
  zoom->Place({0, 1}, {300, 44}, {240, -222}, {0, 1});
  // What each aiming slider does, over it.
  auto sliderLabel = [&](const char* name, const char* text, vec2 offset) {
    auto* label = b.Text(name, &angle->Object(), {0, 0}, {300, 24}, offset, {0, 1}, 18, text);
    label->Horizontal = UiAlign::Start;
    label->RaycastTarget = false;
    label->Shadow = kOverWorld;
    return label;
  };
  sliderLabel("DiscAngleLabel", "Disc angle", {0, -2});
  auto* zoomLabel = b.Text("ZoomLabel", &zoom->Object(), {0, 0}, {300, 24}, {0, -2}, {0, 1}, 18, "Look along the line");
  zoomLabel->Horizontal = UiAlign::Start;
  zoomLabel->RaycastTarget = false;
  zoomLabel->Shadow = kOverWorld;
  if (meter->LeanSlider) {
    // Above the input toggle and the throw button, and clear of the match's scores.
    meter->LeanSlider->Place({1, 0.5f}, {44, 260}, {-40, -20}, {1, 0.5f});
    auto* leanLabel = b.Text("LeanLabel", &meter->LeanSlider->Object(), {0.5f, 0}, {60, 24}, {0, -4}, {0.5f, 1}, 18,
                             "Lean");
    leanLabel->RaycastTarget = false;
    leanLabel->Shadow = kOverWorld;
  }
  touch->DiscAngleSlider = angle;
  touch->ZoomSlider = zoom;
  touch->BindSliders();
  session->touch = touch;

  // Throw input: back, the input toggle, the swipe area.
  SceneObject* input = b.Layer("ThrowInputPanel", root);
  s.ThrowInputPanel = input;
  b.Button("BackToPreThrow", "Back", input, topLeft, {160, 70}, {20, 96}, topLeft);
  b.Button("SwitchThrowInputMethod", "Meter / Swipe", input, topLeft, {220, 70}, {200, 96}, topLeft);
  SceneObject* swipeArea = b.Panel("ThrowSwipeInput", root, {0.5f, 0.5f}, {520, 520}, {0, 40}, {0.5f, 0.5f}, 0.25f);
  b.Text("SwipeHint", swipeArea, {0.5f, 0.5f}, {480, 80}, {0, 0}, {0.5f, 0.5f}, 30, "Swipe up to throw")->Shadow =
      kOverWorld;
  s.ThrowSwipeInput = swipeArea;
  swipeArea->SetActive(false);
  session->SwipeInput = world.CreateObject("SwipeInput")->AddComponent<SwipeInput>();

  SceneObject* flight = b.Layer("FlightPanel", root);
  s.FlightPanel = flight;
  b.Button("CycleFlightCamera", "Camera", flight, topRight, {180, 70}, {-20, 84}, topRight);
  s.FlightReadoutText = b.Text("FlightReadoutText", flight, {0.5f, 0}, {700, 40}, {0, 76}, {0.5f, 0}, 24);
  s.FlightReadoutText->Shadow = kOverWorld;

  SceneObject* results = b.Panel("ThrowResultsPanel", root, {0.5f, 1}, {620, 230}, {0, -30}, {0.5f, 1}, 0.85f);
  s.ThrowResultsPanel = results;
  b.Text("ThrowLabel", results, topLeft, {200, 50}, {24, 20}, topLeft, 22, "Throw");
  s.ThrowDistanceText = b.Text("ThrowDistanceText", results, topLeft, {200, 60}, {24, 64}, topLeft, 40);
  b.Text("ToPinLabel", results, topLeft, {200, 50}, {230, 20}, topLeft, 22, "To the pin");
  s.ThrowResultsToPinText = b.Text("ThrowResultsToPinText", results, topLeft, {200, 60}, {230, 64}, topLeft, 40);
  s.ResultText = b.Text("ResultText", results, topRight, {140, 80}, {-20, 20}, topRight, 48, "OB");
  s.ResultText->Color = {1, 0.35f, 0.3f, 1};
  s.ResultText->Object().SetActive(false);
  b.Button("NextThrow", "Next throw", results, {0.5f, 1}, {300, 80}, {0, -16}, {0.5f, 1});
  s.ResultsReadoutText = b.Text("ResultsReadoutText", results, {0.5f, 0}, {620, 36}, {0, -84}, {0.5f, 1}, 22);

  SceneObject* holeResults = b.Panel("HoleResultsPanel", root, {0.5f, 0.5f}, {640, 500}, {0, 60}, {0.5f, 0.5f}, 0.9f);
  s.HoleResultsPanel = holeResults;
  s.HoleResultsText = b.Text("HoleResultsText", holeResults, {0.5f, 0}, {600, 90}, {0, 24}, {0.5f, 0}, 52);
  s.HoleResultsText->Bold = true;
  b.Text("LastThrowLabel", holeResults, {0.5f, 0}, {600, 40}, {0, 130}, {0.5f, 0}, 22, "Last throw");
  s.ThrowDistanceHoleResultsText =
      b.Text("ThrowDistanceHoleResultsText", holeResults, {0.5f, 0}, {600, 60}, {0, 170}, {0.5f, 0}, 36);
  // What the hole earned, gold on the dark panel.
  s.HoleXPText = b.Text("HoleXPText", holeResults, {0.5f, 0}, {240, 50}, {-130, 236}, {0.5f, 0}, 32);
  s.HoleCoinsText = b.Text("HoleCoinsText", holeResults, {0.5f, 0}, {240, 50}, {130, 236}, {0.5f, 0}, 32);
  s.HoleXPText->Color = s.HoleCoinsText->Color = {1, 0.84f, 0.25f, 1};
  s.HoleCodeText = b.Text("HoleCodeText", holeResults, {0.5f, 0}, {300, 40}, {-60, 296}, {0.5f, 0}, 26, "-");
  b.Button("CopyHoleCode", "Copy code", holeResults, {0.5f, 0}, {160, 44}, {170, 294}, {0.5f, 0});
  b.Button("LoadNextHole", "Continue", holeResults, {0.5f, 1}, {300, 84}, {0, -24}, {0.5f, 1});

  // The bag: the disc-bag screen's cards (wear, favourite, sort, equip) over the whole view.
  DiscBagScreen bag = AddDiscBag(root, root);
  s.DiscsPanel = bag.Panel;
  session->PlayerDiscsUI = bag.Row;
  bag.BackButton->OnClick.Add([h = Handle<HoleManager>(session)] {
    if (h && h->CurrentHoleSceneState == HoleSceneState::Discs) h->BackToPreThrow();
  });

  SceneObject* roundResults =
      b.Panel("RoundResultsPanel", root, {0.5f, 0.5f}, {1180, 560}, {0, 20}, {0.5f, 0.5f}, 0.9f);
  s.RoundResultsPanel = roundResults;
  b.Text("RoundTitle", roundResults, {0.5f, 0}, {600, 60}, {0, 24}, {0.5f, 0}, 40, "Round complete");
  b.Button("RoundResultsForward", "Continue", roundResults, {0.5f, 1}, {300, 84}, {0, -24}, {0.5f, 1});
  s.RoundEarnedText = b.Text("RoundEarnedText", roundResults, {0.5f, 1}, {1100, 40}, {0, -120}, {0.5f, 1}, 24);
  s.RoundEarnedText->Color = {1, 0.84f, 0.25f, 1};

  s.DiscBreakPanel =
      b.Dialog("DiscBreakPanel", root, "Worn out",
               "This disc is worn out. It stays in your bag and still flies, barely.", {{"CloseDiscBreakPanel", "OK"}});
  s.QuickPlayQuitConfirmation =
      b.Dialog("QuickPlayQuitConfirmation", root, "Leave the hole?", "The hole is not finished.",
               {{"Back", "Leave"}, {"CloseHoleSceneQuitConfirmation", "Stay"}});
  s.RoundQuitConfirmation = b.Dialog("RoundQuitConfirmation", root, "Leave the round?",
                                     "Your round is saved; continue it later from the play menu.",
                                     {{"SaveAndExit", "Save and leave"}, {"CloseHoleSceneQuitConfirmation", "Stay"}});
  s.HelpPanel1 = b.Dialog("HelpPanel1", root, "How to throw",
                          "Drag to aim. Twist two fingers (or the disc angle slider) to tilt the disc. Press Throw, "
                          "then press again to start the marker, once for power and once for accuracy near the "
                          "bottom mark.",
                          {{"OpenHelpPanel2", "More"}, {"CloseHelpPanel1", "Close"}});
  s.HelpPanel2 = b.Dialog("HelpPanel2", root, "Swipe and settings",
                          "On the throw screen switch to the swipe: a longer, faster stroke throws harder. The "
                          "buttons at the left set the throw type, pace and scale.",
                          {{"CloseHelpPanel2", "Close"}});
  s.KestrinFAQPanel =
      b.Dialog("KestrinFAQPanel", root, "Questions", "Answers to common questions are on the game's web page.",
               {{"OpenKestrinFAQSite", "Open page"}, {"CloseKestrinFAQPanel", "Close"}});
  s.TooltipPanelPowerMeter = b.Tip(
      "TooltipPanelPowerMeter", root, "The meter",
      "Press Throw, then Throw again to start the marker: once for power near the right end, once for "
      "accuracy as it comes back to the left mark.",
      "CloseTooltipPowerMeter");
  s.TooltipPanelThrowSettings =
      b.Tip("TooltipPanelThrowSettings", root, "Throw settings",
            "The buttons at the left change the throw type, its pace and its scale (drive, approach, putt).",
            "CloseTooltipThrowSettings");
  s.TooltipPanelSliders = b.Tip("TooltipPanelSliders", root, "Sliders",
                                "Disc angle tilts the disc in the hand; Look along walks the view down the line. "
                                "Drag the scene to aim.",
                                "CloseTooltipSliders");
  s.DisableTooltipsNotificationPanel = b.Dialog(
      "DisableTooltipsNotificationPanel", root, "No more tips?", "Tips can be turned on again in the settings.",
      {{"DisableTooltips", "Turn off"}, {"CloseDisableTooltipsConfirmationPanel", "Keep"}});

  // The round so far: on the loading screen, over the hole and on the round results, where the
  // round can be posted.
  s.LoadingScorecard = BuildScorecard(world, loading, "LoadingScorecard", {0.5f, 0.5f}, {0, 150});
  SceneObject* scorecard = b.Panel("ScorecardPanel", root, {0.5f, 0.5f}, {1160, 420}, {0, 20}, {0.5f, 0.5f});
  b.Sheet(scorecard);  // over the throw and hole results it opens from
  s.ScorecardPanel = scorecard;
  s.OverlayScorecard = BuildScorecard(world, scorecard, "Scorecard", {0.5f, 0}, {0, 170});
  b.Button("HideScorecard", "Close", scorecard, {0.5f, 1}, {240, 70}, {0, -16}, {0.5f, 1});
  scorecard->SetActive(false);
  s.RoundResultsScorecard = BuildScorecard(world, roundResults, "RoundScorecard", {0.5f, 0.5f}, {0, -10});
  s.GameServicesSubmitScoreButton =
      &b.Button("SubmitScore", "Submit score", roundResults, {0, 1}, {280, 84}, {40, -24}, {0, 1})->Object();
  // Above the throw results, clear of Next throw.
  b.Button("ToggleScorecard", "Scorecard", results, topLeft, {180, 60}, {0, -12}, bottomLeft);
  b.Button("ToggleScorecard", "Scorecard", holeResults, topLeft, {170, 60}, {16, 16}, topLeft);

  // The replay of the latest throw, over the throw and hole results.
  b.Button("OpenReplayPanel", "Replay", results, topRight, {180, 60}, {0, -12}, vec2{1, 1});
  s.HoleReplayButton =
      &b.Button("OpenReplayPanel", "Replay", holeResults, topRight, {170, 60}, {-16, 16}, topRight)->Object();
  SceneObject* replayPanel = b.Layer("ReplayPanel", root);
  s.ReplayPanel = replayPanel;
  s.PlayReplayButton =
      &b.Button("StartReplay", "Play", replayPanel, bottomRight, {220, 90}, {-40, -40}, bottomRight)->Object();
  s.ReplayCameraButton =
      &b.Button("CycleReplayCamera", "Camera", replayPanel, bottomRight, {220, 90}, {-40, -40}, bottomRight)->Object();
  s.ReplayCameraButton->SetActive(false);
  b.Button("CloseReplay", "Close", replayPanel, bottomLeft, {220, 90}, {40, -40}, bottomLeft);
  auto* replay = managerObject->AddComponent<HoleReplay>();
  replay->ReplayLengthText = b.Text("ReplayLengthText", replayPanel, topLeft, {300, 50}, {20, 96}, topLeft, 26);
  replay->ReplayTicksText = b.Text("ReplayTicksText", replayPanel, topLeft, {300, 50}, {20, 146}, topLeft, 26);
  session->Replay = replay;
  replayPanel->SetActive(false);

  // The player's level, XP bar and coins while a hole is open (the menus' summary is hidden
  // with their canvas); grants made on the hole animate here.
  SceneObject* summary = b.Panel("HolePlayerSummary", root, topRight, {250, 84}, {-20, 76}, topRight, 0.7f);
  auto* control = summary->AddComponent<PlayerControl>();
  b.Text("LevelLabel", summary, topLeft, {80, 30}, {14, 8}, topLeft, 18, "Level");
  control->PlayerLevelText = b.Text("LevelText", summary, topLeft, {60, 30}, {84, 6}, topLeft, 24);
  control->PlayerMoneyText = b.Text("CoinsText", summary, topRight, {100, 30}, {-14, 6}, topRight, 24);
  auto* xp = b.Object("XPBar", summary)->AddComponent<UiSlider>();
  xp->Place({0.5f, 1}, {222, 20}, {0, -14}, {0.5f, 1});
  xp->Draggable = false;
  xp->ShowHandle = false;
  xp->Interactable = false;
  control->PlayerExperienceSlider = xp;
  s.PlayerSummary = control;
  summary->SetActive(false);

  // One banner per level gained.
  SceneObject* levelUp = b.Panel("LevelUpPanel", root, {0.5f, 0}, {560, 110}, {0, 260}, {0.5f, 0}, 0.92f);
  s.LevelUpText = b.Text("LevelUpText", levelUp, {0.5f, 0.5f}, {540, 90}, {0, 0}, {0.5f, 0.5f}, 44);
  s.LevelUpText->Bold = true;
  s.LevelUpText->Color = {1, 0.84f, 0.25f, 1};
  s.LevelUpPanel = levelUp;
  levelUp->SetActive(false);

  // The basket's place and distance, at the screen's edge when it is out of view.
  SceneObject* basketMarker = world.CreateObject("BasketMarker");
  auto* marker = basketMarker->AddComponent<UiWorldLabel>();
  marker->StayOnScreen = true;
  marker->WorldOffset = vec3(0, 1.6f, 0);
  marker->FontSize = 26;
  marker->Color = {1, 0.86f, 0.2f, 1};
  marker->Background = {0.05f, 0.05f, 0.08f, 0.7f};
  basketMarker->SetActive(false);
  s.BasketMarker = marker;

  // Counting, scoring and filing the hole in the round as the game does it.
  static RoundOutcomes outcomes;
  outcomes.Services = GameServicesManager::Instance();
  session->Outcomes = &outcomes;
  // The point on the ground at the player's lie, which a match reports to the other device.
  session->AvatarAnchor = world.CreateObject("AvatarAnchor");

  for (auto* panel : {&s.HolePreviewPanel, &s.PreThrowPanel, &s.ThrowInputPanel, &s.FlightPanel, &s.ThrowResultsPanel,
                      &s.HoleResultsPanel, &s.DiscsPanel, &s.RoundResultsPanel, &s.TripleClickUI})
    (*panel)->SetActive(false);
  canvas->SetActive(false);

  session->FAQAddress = Settings::Get("game_web_page");
  session->ShowFrameRate = Settings::Get("show_frame_rate") == "true";
  session->BindControls();
  // Every hole played from the tee is kept as a replay (the last holes and the best ones).
  auto* recorder = managerObject->AddComponent<ReplayRecorder>();
  recorder->KeepInDataFolder = true;
  // A course round's holes keep theirs for the course's board until the round is posted.
  recorder->OnRecorded.Add([](const ReplayFile& replay) {
    RoundEngine* rounds = RoundEngine::Instance();
    if (rounds->CurrentThrowMode == ThrowMode::PracticeRound && CodeCourse::IsCodeRound(rounds->CurrentRound))
      CodeCourse::KeepRoundReplay(rounds->CurrentRound.RoundId, rounds->CurrentHoleResult.HoleNumber, replay);
  });
  managerObject->AddComponent<DailyHoleKeeper>()->Services = GameServicesManager::Instance();
  managerObject->SetActive(true);
  return session;
}

void RegisterPlayHoleScenes(World& world, const PlayHoleOptions& options) {
  RegisterGameScenes(world);
  world.RegisterScene(1, [options](World& w) {
    BuildGameScene(w);
    // No menus in this run: the start ends with none on screen and leaving the hole opens none.
    w.FindObjectOfType<KestrinCore>(true)->OpenMenus = false;
    w.CreateObject("PlayHole")->AddComponent<PlayHoleRun>()->Options = options;
  });
}

}  // namespace kestrin

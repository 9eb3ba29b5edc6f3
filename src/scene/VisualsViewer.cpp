/*
 * Gives tees, baskets, the tee sign and discs their models, and runs a viewer for one generated
 * hole. Start registers the templates, builds the hole and places the thrower; the two positions
 * BuildHole stores are what the later steps work from. Update turns keys into throws or into
 * changes of Focus, Yaw, Pitch and Distance, and LateUpdate then sets the camera from those
 * values. While following is set, LateUpdate chases the thrown disc instead and writes Focus and
 * Yaw back, so the free camera takes over from where the chase left off.
 */
#include "scene/VisualsViewer.h"

#include <algorithm>
#include <cmath>

#include "audio/KestrinAudio.h"
#include "flight/Disc.h"
#include "flight/FlightLine.h"
#include "flight/FlightManager.h"
#include "flight/Flyer.h"
#include "flight/Throw.h"
#include "holegen/Basket.h"
#include "holegen/HoleEngine.h"
#include "holegen/Tee.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/WindowBackend.h"
#include "platform/World.h"
#include "platform/input/Gestures.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "scene/Biomes.h"
#include "scene/FlightTemplates.h"
#include "scene/HoleTemplates.h"
#include "scene/Visuals.h"

namespace kestrin {

namespace {

bool HasRendererBelow(SceneObject& o) { return o.GetComponentInChildren<MeshRenderer>(true) != nullptr; }

// Falls back to mold type 3 without a record. The record's alpha only decides whether its colour
// counts: at 0 the colour is taken as unset and the default orange-red is used.
std::shared_ptr<Model> DiscModelFor(const DiscData* data) {
  auto m = std::make_shared<Model>();
  m->MeshData = Visuals::DiscMesh(data ? data->MoldTypeId : 3);
  Color c = data && data->BaseColor.a > 0 ? Color(data->BaseColor.r, data->BaseColor.g, data->BaseColor.b)
                                          : Color::Bytes(235, 70, 40);
  m->Materials = {std::make_shared<Material>("Disc", c)};
  return m;
}

// A driver with the flight numbers of a common first disc, for the viewer's throws.
std::shared_ptr<DiscData> ViewerDisc(int moldType, Color color) {
  struct Numbers {
    int speed, glide, turn, fade;
    const char* name;
  };
  static const Numbers table[4] = {
      {2, 3, 0, 1, "Putter"}, {5, 5, -1, 1, "Midrange"}, {7, 5, -1, 2, "Fairway"}, {11, 5, -1, 2, "Driver"}};
  // A type outside the table takes the nearest row, so -2 gives the putter and 9 the driver.
  const Numbers& n = table[std::clamp(moldType, 0, 3)];
  auto d = std::make_shared<DiscData>();
  d->DiscId = -1;
  d->MoldName = n.name;
  d->MoldTypeId = std::clamp(moldType, 0, 3);
  d->Speed = n.speed;
  d->Glide = n.glide;
  d->Turn = n.turn;
  d->Fade = n.fade;
  d->Weight = 172;
  d->Condition = 1;
  // Alpha must be above 0 here, or DiscModelFor would ignore the colour.
  d->BaseColor = vec4(color.r, color.g, color.b, 1);
  d->PlasticStabilityModifier = 1;
  d->PlasticDistanceModifier = 1;
  d->PlasticWearModifier = 1;
  return d;
}

// Used when no "Basket" template is registered. It has no mesh of its own, so DressAll finds no
// renderer below it and adds the basket model; the Focus child sits one unit above the root.
SceneObject* FallbackBasket(World& world) {
  SceneObject* root = world.CreateObject("Basket");
  Basket* b = root->AddComponent<Basket>();
  SceneObject* focus = world.CreateObject("Focus", &root->GetTransform());
  focus->GetTransform().SetLocalPosition(vec3(0, 1, 0));
  b->Focus = focus;
  return root;
}

}  // namespace

// Marks a disc whose model shows its mold and colour.
class DiscLook : public Component {};

// ---- the dresser ------------------------------------------------------------------------------

int VisualsDresser::DressAll(World& world) {
  int dressed = 0;
  for (Tee* tee : world.FindObjectsOfType<Tee>()) {
    // The pad belongs on the slab where the tee has one, otherwise on the tee itself. The renderer
    // test that follows is what lets this run each frame without stacking models.
    SceneObject* slab = tee->ConcreteSlab ? tee->ConcreteSlab.Get() : &tee->Object();
    if (!HasRendererBelow(*slab)) {
      Visuals::AttachModel(slab, Visuals::TeePadModel(), "PadModel");
      ++dressed;
    }
  }
  for (Basket* basket : world.FindObjectsOfType<Basket>()) {
    if (!HasRendererBelow(basket->Object())) {
      Visuals::AttachModel(&basket->Object(), Visuals::BasketModel(), "BasketModel");
      ++dressed;
    }
  }
  // Asking Instantiated first means Instance is called here only when an engine already exists.
  if (HoleEngine::Instantiated()) {
    HoleEngine* engine = HoleEngine::Instance();
    if (engine && engine->TeeSign && !HasRendererBelow(*engine->TeeSign)) {
      Visuals::AttachModel(engine->TeeSign.Get(), Visuals::TeeSignModel(), "SignModel");
      ++dressed;
    }
  }
  // A disc shows its mold's shape in its own colour; the record may arrive after the object
  // is made, so a disc is dressed once it has one.
  for (Disc* disc : world.FindObjectsOfType<Disc>()) {
    // Discs are marked with DiscLook instead of being tested for a renderer, because a disc may
    // come with a renderer and still need its mold and colour. Once marked, a disc is not dressed
    // again even if its record changes.
    if (!disc->DiscData || disc->GetComponent<DiscLook>()) continue;
    SceneObject* target = disc->DiscModel ? disc->DiscModel.Get() : &disc->Object();
    auto model = DiscModelFor(disc->DiscData.get());
    auto* filter = target->GetComponent<MeshFilter>();
    auto* renderer = target->GetComponent<MeshRenderer>();
    // An object that already draws something keeps its components and only has mesh and materials
    // swapped; attaching a model as well would draw two discs.
    if (filter && renderer) {
      filter->SharedMesh = model->MeshData;
      renderer->Materials = model->Materials;
    } else {
      Visuals::AttachModel(target, model, disc->DiscModel ? "" : "DiscModel");
    }
    disc->Object().AddComponent<DiscLook>();
    ++dressed;
  }
  return dressed;
}

void VisualsDresser::LateUpdate() { DressAll(Object().GetWorld()); }

// ---- the viewer -------------------------------------------------------------------------------

void AddSceneVisuals(World& world) {
  Visuals::Register();
  world.CreateObject("Visuals")->AddComponent<VisualsDresser>();
}

// Seed and biome are captured by value because the lambda runs later, when the scene is made. The
// fields are set after AddComponent, so this relies on Start, which reads them, not running inside
// that call.
void RegisterHoleViewerScene(World& world, int seed, int biomeTypeId) {
  world.RegisterScene(0, [seed, biomeTypeId](World& w) {
    SceneObject* o = w.CreateObject("HoleViewer");
    auto* viewer = o->AddComponent<HoleViewer>();
    viewer->Seed = seed;
    viewer->BiomeTypeId = biomeTypeId;
  });
}

// The order matters. Templates come first, with the plain basket only if none was registered;
// BuildHole then fills teePosition and basketPosition, which PlaceThrower, MarkBasket and Overview
// read. PlaceThrower ends in ResetToTee, which sets a camera behind the thrower, and Overview
// replaces that view as the opening one.
void HoleViewer::Start() {
  World& world = Object().GetWorld();
  Visuals::Register();
  RegisterHoleTemplates();
  RegisterFlightTemplates();
  if (!Templates::Has("Basket")) Templates::Register("Basket", FallbackBasket);
  Object().AddComponent<VisualsDresser>();

  SceneObject* cam = world.CreateObject("ViewerCamera");
  Camera* camera = cam->AddComponent<Camera>();
  camera->FieldOfView = 55;
  camera->FarClipPlane = 1500;
  cameraObject = cam;

  BuildHole();
  PlaceThrower();
  // The dresser would do this at its first LateUpdate; calling it here gives the hole its models
  // before Start ends.
  VisualsDresser::DressAll(world);
  MarkBasket();
  Overview();

  // Sound: the audio manager follows the camera; the flight plays its own hit sounds.
  KestrinAudio* audio = KestrinAudio::Instance();
  if (audio) audio->Load();
  // Left drag orbits the camera, the wheel (pinch) zooms.
  swipeToken = Gestures::OnSwipeMove().Add([this](const SwipeEvent& e) {
    // A drag of 100 units turns the view 25 degrees. Pitch stops at 85, short of straight down,
    // where the view direction would line up with the up axis. Clearing following hands the camera
    // from the chase to the player.
    Yaw += e.Delta.x * 0.25f;
    Pitch = std::clamp(Pitch - e.Delta.y * 0.2f, -10.0f, 85.0f);
    following = false;
  });
  // Zoom is a factor, not a step, so it feels alike near and far. With d = 10 a distance of 10
  // becomes 11, and pinching out by the same amount divides by 1.1 and returns to 10, within the
  // limits of 2 and 400.
  pinchInToken =
      Gestures::OnPinchIn().Add([this](float d) { Distance = std::min(400.0f, Distance * (1 + d * 0.01f)); });
  pinchOutToken =
      Gestures::OnPinchOut().Add([this](float d) { Distance = std::max(2.0f, Distance / (1 + d * 0.01f)); });
  Log::Message(
      "HoleViewer: space throws, R back to the tee, O overview, B basket beam, 1-4 disc type, WASD/arrows move, Z/X "
      "down/up, "
      "left drag turns, wheel zooms, F follows the disc, N night, Esc quits.");
}

// The gesture handlers capture this viewer, so they have to be removed before it goes away.
void HoleViewer::OnDestroy() {
  Gestures::OnSwipeMove().Remove(swipeToken);
  Gestures::OnPinchIn().Remove(pinchInToken);
  Gestures::OnPinchOut().Remove(pinchOutToken);
}

void HoleViewer::BuildHole() {
  HoleEngine* engine = HoleEngine::Instance();
  if (!engine) throw Error("HoleViewer: no hole engine.");
  const auto types = static_cast<unsigned>(BiomeTypeCount());
  // A biome of 0 or more is used as given; a negative one is picked by the seed. The unsigned
  // casts keep the index from going negative: with 4 types, seed -1 becomes 4294967295 and gives
  // 3, where a signed remainder would give -1.
  engine->BuildHole(HoleRequest::Generated(
      Seed, BiomeTypeId >= 0 ? BiomeTypeId : static_cast<int>(static_cast<unsigned>(Seed) % types)));
  // A hole without a tee or basket still gets fixed positions, set apart so that there is a
  // direction to throw in.
  teePosition = engine->Tees.empty() || !engine->Tees.front() ? vec3(200, 0, 200)
                                                              : engine->Tees.front()->GetTransform().Position();
  basketPosition = engine->Baskets.empty() || !engine->Baskets.front()
                       ? vec3(300, 0, 300)
                       : engine->Baskets.front()->GetTransform().Position();
}

void HoleViewer::PlaceThrower() {
  World& world = Object().GetWorld();
  auto parts = Visuals::BuildThrower(world, Color::Bytes(40, 90, 170), discColor);
  thrower = parts.Root;
  arm = parts.Arm;
  hand = parts.Hand;
  heldDisc = parts.HeldDisc;

  // The record the preview and the throws share.
  SceneObject* holder = world.CreateObject("DiscPlaceholder", &parts.Root->GetTransform());
  Disc* disc = holder->AddComponent<Disc>();
  disc->DiscData = ViewerDisc(MoldType, discColor);
  holder->AddComponent<Throw>()->Disc = disc;
  discHolder = holder;

  // The predicted path, drawn in the hand's frame.
  SceneObject* line = world.CreateObject("FlightLine", &parts.Hand->GetTransform());
  line->AddComponent<MeshFilter>();
  // The renderer and the flight line share this one material, so a change made through either
  // shows in both.
  auto ribbon = std::make_shared<Material>("FlightLine", discColor);
  ribbon->Shade = Shading::Unlit;
  ribbon->SetTransparent(0.35f);
  line->AddComponent<MeshRenderer>()->SetMaterial(ribbon);
  FlightLine* fl = line->AddComponent<FlightLine>();
  fl->ThrowPreviewMaterial = ribbon;
  fl->Hand = parts.Hand;
  fl->StaticLine = false;
  fl->Opacity = 0.35f;
  fl->CurrentThrow = holder->GetComponent<Throw>();
  flightLineObject = line;
  // Has to come last, as it uses the thrower, arm, hand, held disc and flight line handles set
  // above.
  ResetToTee();
}

void HoleViewer::ResetToTee() {
  HoleEngine* engine = HoleEngine::Instance();
  vec3 spawn = teePosition;
  if (engine && !engine->Tees.empty() && engine->Tees.front() && engine->Tees.front()->SpawnPoint)
    spawn = engine->Tees.front()->SpawnPoint->GetTransform().Position();
  vec3 toBasket = basketPosition - spawn;
  // Height is dropped so the thrower turns toward the basket but stays upright when it lies uphill
  // or downhill.
  toBasket.y = 0;
  thrower->GetTransform().SetPosition(spawn);
  thrower->GetTransform().SetRotation(LookRotation(Normalize(toBasket)));
  arm->GetTransform().SetLocalRotation(Euler(-7, 1, 1));
  hand->GetTransform().SetLocalRotation(QuatIdentity);
  heldDisc->SetActive(true);
  if (auto* fl = flightLineObject->GetComponent<FlightLine>()) fl->Activate();
  if (thrown) Object().GetWorld().Destroy(thrown.Get());
  // Clearing the handle leaves ThrownDisc and the chase in LateUpdate with nothing to find.
  thrown = Handle<SceneObject>();
  following = false;
  // Behind and above the thrower, the basket ahead and the horizon in view.
  float heading = std::atan2(toBasket.x, toBasket.z) * Rad2Deg;
  // Headings run from 0 along +z to 90 along +x. For a basket straight along +x the yaw becomes
  // 112, which puts the camera off the throwing line instead of directly behind the thrower.
  Yaw = heading + 22;
  Pitch = 10;
  Distance = 10;
  Focus = spawn + vec3(0, 2.0f, 0) + Normalize(toBasket) * 4.0f;
}

void HoleViewer::MarkBasket() {
  // A pale beam over the basket so it can be found from the tee; B hides it.
  World& world = Object().GetWorld();
  SceneObject* beam = world.CreateObject("BasketBeam");
  beam->GetTransform().SetPosition(basketPosition + vec3(0, 1.6f, 0));
  MeshBuilder b(1);
  b.Cylinder(vec3(0), 0.12f, 0.12f, 14, 8, false);
  auto model = std::make_shared<Model>();
  model->MeshData = b.Build();
  auto material = std::make_shared<Material>("Beam", Color::Bytes(255, 230, 90));
  material->Shade = Shading::Unlit;
  material->SetTransparent(0.55f);
  model->Materials = {material};
  Visuals::AttachModel(beam, model);
  basketBeam = beam;
}

void HoleViewer::Overview() {
  // From behind the tee, high enough to see over the woods along the fairway: the
  // tee, the fairway and the basket in one picture, sky above.
  vec3 along = basketPosition - teePosition;
  along.y = 0;
  float length = Magnitude(along);
  // With tee and basket at the same spot there is no direction to normalize, so +z stands in and a
  // division by zero is avoided.
  vec3 dir = length > 0.01f ? along / length : vec3(0, 0, 1);
  float heading = std::atan2(dir.x, dir.z) * Rad2Deg;
  Focus = teePosition + dir * (length * 0.45f) + vec3(0, 2, 0);
  Yaw = heading;
  Pitch = 15;
  // The distance grows with the hole. At length 100 the focus lies 45 units down the fairway and
  // the distance is 78; at a pitch of 15 the camera ends up about 30 units behind the tee and 22
  // above it, if the ground is lower than that.
  Distance = length * 0.5f + 28;
  following = false;
}

SceneObject* HoleViewer::ThrownDisc() const { return thrown.Get(); }
Camera* HoleViewer::ViewCamera() const { return cameraObject ? cameraObject->GetComponent<Camera>() : nullptr; }

// Keeps one thrown disc at a time: the previous one is destroyed before the new one is made, from
// the "Disc" template if there is one and otherwise from a bare object.
void HoleViewer::ThrowDisc() {
  World& world = Object().GetWorld();
  if (thrown) world.Destroy(thrown.Get());
  Disc* preview = discHolder->GetComponent<Disc>();
  SceneObject* d = Templates::Has("Disc") ? Templates::Instantiate("Disc", world) : nullptr;
  if (!d) {
    d = world.CreateObject("ThrownDisc");
    d->Tag = "Disc";
    d->AddComponent<Disc>();
  }
  d->GetTransform().SetPositionAndRotation(hand->GetTransform().Position(), hand->GetTransform().Rotation());
  Disc* disc = d->GetComponent<Disc>();
  // The record is shared, not copied. UpdateDiscLook builds a new record instead of editing this
  // one, so changing the mold does not alter a disc in flight.
  disc->DiscData = preview->DiscData;
  Throw* t = d->AddComponent<Throw>();
  t->Disc = disc;
  t->ThrowPower = FlightManager::Tuning.MaxThrowPower * Power;
  HoleEngine* engine = HoleEngine::Instance();
  t->Wind = engine ? engine->Wind : vec3(0);
  Flyer* flyer = d->GetComponent<Flyer>();
  // A template disc may already carry a Flyer. Its CurrentThrow has to be complete before Fly is
  // called.
  if (!flyer) flyer = d->AddComponent<Flyer>();
  flyer->CurrentThrow = t;
  flyer->Fly();
  thrown = d;
  heldDisc->SetActive(false);
  if (auto* fl = flightLineObject->GetComponent<FlightLine>()) fl->Deactivate();
  if (KestrinAudio* a = KestrinAudio::Instance()) a->PlayThrow();
  // FollowDisc is the lasting choice that F toggles; following is the state of this chase, which a
  // drag, a move, Overview or ResetToTee ends.
  following = FollowDisc;
  // Starting from the camera's position makes the first chase step run from camera to disc, so the
  // view begins behind the disc.
  followPosition = cameraObject->GetTransform().Position();
  Log::Message("HoleViewer: threw the " + preview->DiscData->MoldName + ".");
}

void HoleViewer::UpdateDiscLook() {
  Disc* preview = discHolder->GetComponent<Disc>();
  preview->DiscData = ViewerDisc(MoldType, discColor);
  auto model = DiscModelFor(preview->DiscData.get());
  Visuals::AttachModel(heldDisc.Get(), model);
}

void HoleViewer::Update() {
  if (WindowKeys::Pressed(KeyEscape)) FrameLoop::Quit();
  if (WindowKeys::Pressed(' ')) ThrowDisc();
  if (WindowKeys::Pressed('r')) ResetToTee();
  if (WindowKeys::Pressed('o')) Overview();
  if (WindowKeys::Pressed('b') && basketBeam) basketBeam->SetActive(!basketBeam->ActiveSelf());
  if (WindowKeys::Pressed('f')) FollowDisc = !FollowDisc;
  // Keys 1 to 4 select mold types 0 to 3.
  for (int k = 0; k < 4; ++k)
    if (WindowKeys::Pressed('1' + k)) {
      MoldType = k;
      UpdateDiscLook();
    }
  if (WindowKeys::Pressed('n') && HoleEngine::Instantiated()) {
    HoleEngine* e = HoleEngine::Instance();
    e->Night = !e->Night;
    e->RefreshSkybox();
  }
  MoveCamera(Time::DeltaTime());
}

void HoleViewer::MoveCamera(float dt) {
  float speed = (WindowKeys::Held(KeyShift) ? 60.0f : 15.0f) * dt;
  vec3 fwd(std::sin(Yaw * Deg2Rad), 0, std::cos(Yaw * Deg2Rad));
  // This is fwd turned a quarter to the right: at yaw 0, fwd is (0, 0, 1) and right is (1, 0, 0).
  vec3 right(fwd.z, 0, -fwd.x);
  vec3 move(0);
  if (WindowKeys::Held('w') || WindowKeys::Held(KeyUp)) move += fwd;
  if (WindowKeys::Held('s') || WindowKeys::Held(KeyDown)) move -= fwd;
  if (WindowKeys::Held('d')) move += right;
  if (WindowKeys::Held('a')) move -= right;
  if (WindowKeys::Held('x') || WindowKeys::Held(KeyPageUp)) move.y += 1;
  if (WindowKeys::Held('z') || WindowKeys::Held(KeyPageDown)) move.y -= 1;
  if (WindowKeys::Held(KeyLeft)) Yaw -= 90 * dt;
  if (WindowKeys::Held(KeyRight)) Yaw += 90 * dt;
  // Normalizing keeps diagonal moves from being faster, and the test keeps a zero vector out of
  // it. The turn keys alone do not end a chase, which sets Yaw itself in LateUpdate.
  if (move != vec3(0)) {
    Focus += Normalize(move) * speed;
    following = false;
  }
}

void HoleViewer::LateUpdate() {
  Transform& cam = cameraObject->GetTransform();
  float dt = std::max(Time::DeltaTime(), 1e-4f);
  if (following && thrown) {
    // Behind the disc along its path, eased so the bounces do not shake the view.
    vec3 p = thrown->GetTransform().Position();
    vec3 travel = p - followPosition;
    travel.y = 0;
    // When the disc has barely moved its path gives no usable direction, so the camera's own
    // heading is kept and the view does not spin around a disc at rest.
    vec3 back = Magnitude(travel) > 0.01f ? Normalize(travel) : Normalize(vec3(cam.Forward().x, 0, cam.Forward().z));
    vec3 want = p - back * 5.0f + vec3(0, 1.8f, 0);
    // Exponential easing covers the same share of the way in the same time at any frame rate. At
    // 60 frames per second k is about 0.095; two frames half as long add up to the same.
    float k = 1 - std::exp(-dt * 6.0f);
    vec3 pos = glm::mix(cam.Position(), want, k);
    // The floor is applied after easing, so the eased path cannot dip into a hillside.
    if (HoleEngine::Instantiated()) pos.y = std::max(pos.y, HoleEngine::Instance()->GetHeight(pos.x, pos.z) + 0.8f);
    cam.SetPosition(pos);
    cam.LookAt(p + vec3(0, 0.5f, 0));
    followPosition = p;
    Focus = p;
    Yaw = std::atan2(back.x, back.z) * Rad2Deg;
    return;
  }
  float pitch = Pitch * Deg2Rad, yaw = Yaw * Deg2Rad;
  // A positive pitch looks down. At yaw 0, pitch 30 and distance 10, the camera stands 5 units
  // above Focus and about 8.7 behind it.
  vec3 dir(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  vec3 pos = Focus - dir * Distance;
  if (HoleEngine::Instantiated()) pos.y = std::max(pos.y, HoleEngine::Instance()->GetHeight(pos.x, pos.z) + 0.8f);
  cam.SetPosition(pos);
  cam.LookAt(Focus);
}

}  // namespace kestrin

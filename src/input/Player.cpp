/*
 * Keeps the thrower figure in order: it records the starting pose, puts the parts back to rest,
 * loads the bag and turns the body. Parts are reached through handles that are tested first, so a
 * figure lacking some of them still works.
 */
#include "input/Player.h"

#include <algorithm>

#include "flight/FlightLine.h"
#include "flight/StepFlyer.h"
#include "persistence/DataAccess.h"
#include "platform/Files.h"
#include "platform/Mesh.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/render/MeshRenderer.h"

namespace kestrin {

void Player::Start() {
  startPosition = GetTransform().Position();
  startRotation = GetTransform().Rotation();
  if (Focus) {
    focusStartPosition = Focus->GetTransform().Position();
    focusStartRotation = Focus->GetTransform().Rotation();
  }
  // Start-up sets the same file; a figure made before it (or in a test with its own file)
  // must not point the queries elsewhere.
  if (DataAccess::databasePath.empty()) DataAccess::databasePath = Files::DataPath() + "/pwk.mzt";
}

// The preview objects are not destroyed along with the figure by themselves, so they are removed
// here if still alive.
void Player::OnDestroy() {
  World& world = Object().GetWorld();
  if (FlightLine) world.Destroy(&FlightLine->Object());
  if (FlightLineStepFlyer) world.Destroy(&FlightLineStepFlyer->Object());
}

// Only local rotations of the parts change; the body keeps its heading.
void Player::Reset() {
  if (Disc) Disc->SetActive(true);
  if (Arm) Arm->GetTransform().SetLocalEulerAngles(ArmRestEuler);
  if (Hand) Hand->GetTransform().SetLocalRotation(QuatIdentity);
  if (Disc) Disc->GetTransform().SetLocalRotation(QuatIdentity);
}

void Player::LoadDiscs() {
  Discs = DataAccess::GetPlayerDiscs();
  std::stable_sort(Discs.begin(), Discs.end(), [](const DiscData& a, const DiscData& b) { return a.Speed > b.Speed; });
}

void Player::SetDiscMesh(int meshIndex) {
  if (!Disc || meshIndex < 0 || meshIndex >= static_cast<int>(DiscModels.size())) return;
  auto* filter = Disc->GetComponent<MeshFilter>();
  if (!filter) filter = Disc->AddComponent<MeshFilter>();
  // The model is shared, not copied, with the list in DiscModels.
  filter->SharedMesh = DiscModels[static_cast<size_t>(meshIndex)];
}

void Player::FaceTowards(vec3 target) {
  Transform& t = GetTransform();
  // Using the figure's own height keeps the body upright: at height 2, a target of (3, 9, 4) is
  // looked at as (3, 2, 4).
  t.LookAt(vec3(target.x, t.Position().y, target.z));
}

}  // namespace kestrin

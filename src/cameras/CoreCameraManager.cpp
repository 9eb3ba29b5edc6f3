/*
 * Looks for the rig's camera among the children and, failing that, builds the rig and hangs the
 * camera on its new pivot.
 */
#include "cameras/CoreCameraManager.h"

#include "cameras/CoreCameraAnchor.h"
#include "holegen/WindObject.h"
#include "platform/World.h"
#include "platform/render/Camera.h"

namespace kestrin {

void CoreCameraManager::Awake() {
  // Registers the single instance first, so the menus and the session find this rig.
  Singleton<CoreCameraManager>::Awake();
  CoreCamera = Object().GetComponentInChildren<kestrin::CoreCamera>(true);
  // A camera supplied by the scene is used as it stands: no pivot is attached to it here.
  if (CoreCamera) return;
  World& world = Object().GetWorld();
  Transform* root = &GetTransform();
  SceneObject* pivot = world.CreateObject("CoreCameraAnchor", root);
  SceneObject* camera = world.CreateObject("CoreCamera", root);
  camera->AddComponent<Camera>();
  CoreCamera = camera->AddComponent<kestrin::CoreCamera>();
  // SetAnchor also stores the pivot's transform, without which UpdateCamera returns early and the
  // camera stays put.
  CoreCamera->SetAnchor(pivot->AddComponent<CoreCameraAnchor>());
  SceneObject* wind = world.CreateObject("WindObject", &camera->GetTransform());
  CoreCamera->WindObject = wind->AddComponent<WindObject>();
}

}  // namespace kestrin

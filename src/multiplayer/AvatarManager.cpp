/*
 * Holds one scene object for each side of a match and gives it its name, place and heading. Every
 * path reaches the object through Make, so naming or moving an avatar before Start has run creates
 * it on the spot. Move also turns the figure when a look target is set.
 */
#include "multiplayer/AvatarManager.h"

#include "multiplayer/Avatar.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/MeshRenderer.h"

namespace kestrin {

SceneObject* AvatarManager::Make(Handle<SceneObject>& slot, const char* name) {
  // A filled slot is returned untouched, so the name and the pose below apply at creation alone.
  if (slot) return slot.Get();
  SceneObject* avatar = Templates::Instantiate(AvatarTemplate, Object().GetWorld());
  // Without a template (a bare test scene) an empty object still marks the player.
  if (!avatar) avatar = Object().GetWorld().CreateObject(name);
  avatar->Name = name;
  avatar->GetTransform().SetPositionAndRotation(vec3(0), QuatIdentity);
  slot = avatar;
  return avatar;
}

SceneObject* AvatarManager::LocalAvatar() { return Make(localAvatar, "LocalAvatar"); }
SceneObject* AvatarManager::RemoteAvatar() { return Make(remoteAvatar, "RemoteAvatar"); }

void AvatarManager::Start() {
  // Both exist from the first frame, their figures drawn.
  for (SceneObject* avatar : {LocalAvatar(), RemoteAvatar()})
    for (MeshRenderer* r : avatar->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(true);
}

void AvatarManager::SetName(SceneObject* avatar, const std::string& name) {
  // The plain fallback object has no Avatar component, so a name for it is ignored.
  if (Avatar* a = avatar->GetComponent<Avatar>()) a->SetName(name);
}

void AvatarManager::SetLocalAvatarName(const std::string& name) { SetName(LocalAvatar(), name); }
void AvatarManager::SetRemoteAvatarName(const std::string& name) { SetName(RemoteAvatar(), name); }

void AvatarManager::Move(SceneObject* avatar, vec3 position) {
  Transform& t = avatar->GetTransform();
  t.SetPosition(position);
  if (SceneObject* target = avatarLookTarget.Get()) {
    // With the target straight above or below, as with (2, 9, 3) seen from (2, 5, 3), the
    // flattened direction has no length, so the old heading stays.
    const vec3 look = target->GetTransform().Position();
    // At the avatar's own height, so it stays upright.
    if (look.x != position.x || look.z != position.z) t.LookAt(vec3(look.x, position.y, look.z));
  }
}

void AvatarManager::MoveLocalAvatar(vec3 position) { Move(LocalAvatar(), position); }
void AvatarManager::MoveRemoteAvatar(vec3 position) { Move(RemoteAvatar(), position); }

}  // namespace kestrin

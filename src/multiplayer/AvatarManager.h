#pragma once
// The two avatars: this device's player and the opponent in a match. Each is made from
// AvatarTemplate on first use, placed where its player stands and turned, upright, towards the
// look target (the hole's basket).
#include <string>

#include "core/Singleton.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace kestrin {

class Avatar;

class AvatarManager : public Singleton<AvatarManager> {
 public:
  std::string AvatarTemplate = "Avatar";

  SceneObject* LocalAvatar();
  SceneObject* RemoteAvatar();
  SceneObject* AvatarLookTarget() const { return avatarLookTarget.Get(); }
  void SetAvatarLookTarget(SceneObject* target) { avatarLookTarget = target; }

  void SetLocalAvatarName(const std::string& name);
  void SetRemoteAvatarName(const std::string& name);
  void MoveLocalAvatar(vec3 position);
  void MoveRemoteAvatar(vec3 position);

  void Start() override;

 private:
  SceneObject* Make(Handle<SceneObject>& slot, const char* name);
  void Move(SceneObject* avatar, vec3 position);
  static void SetName(SceneObject* avatar, const std::string& name);

  Handle<SceneObject> localAvatar, remoteAvatar, avatarLookTarget;
};

}  // namespace kestrin

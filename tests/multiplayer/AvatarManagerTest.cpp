// The two avatars: made once, named with a tag, placed and turned upright to the basket.
#include <gtest/gtest.h>

#include <cmath>

#include "multiplayer/Avatar.h"
#include "multiplayer/AvatarManager.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/ui/UiWorldLabel.h"
#include "scene/MultiplayerScreens.h"

namespace kestrin::testing {
namespace {

// The world is one shared object, so it is reset on both sides of each test. The manager is
// created in that world, so its pointer is not to be used after the reset in TearDown.
class Avatars : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    // The template has to be registered before the manager is asked for an avatar, because avatars
    // are made from it.
    RegisterAvatarTemplate();
    avatars = World::Get().CreateObject("AvatarManager")->AddComponent<AvatarManager>();
  }
  void TearDown() override { World::Get().Reset(); }
  AvatarManager* avatars = nullptr;
};

TEST_F(Avatars, EachIsMadeOnceFromTheTemplate) {
  SceneObject* local = avatars->LocalAvatar();
  EXPECT_EQ(avatars->LocalAvatar(), local);
  EXPECT_NE(avatars->RemoteAvatar(), local);
  EXPECT_EQ(avatars->RemoteAvatar(), avatars->RemoteAvatar());
  ASSERT_NE(local->GetComponent<Avatar>(), nullptr) << "made from the Avatar template";
  EXPECT_EQ(local->GetTransform().Position(), vec3(0));
}

TEST_F(Avatars, AnEmptyNameHidesTheTagsBackground) {
  // A real name goes first, so the background is seen to change from shown to hidden.
  avatars->SetRemoteAvatarName("Bob");
  Avatar* remote = avatars->RemoteAvatar()->GetComponent<Avatar>();
  EXPECT_EQ(remote->Name(), "Bob");
  EXPECT_TRUE(remote->NameBackgroundShown());
  avatars->SetRemoteAvatarName("");
  EXPECT_FALSE(remote->NameBackgroundShown());
  EXPECT_EQ(remote->Name(), "");
}

TEST_F(Avatars, AMoveFacesTheLookTargetUprightOrKeepsTheFacingWithoutOne) {
  SceneObject* remote = avatars->RemoteAvatar();
  avatars->MoveRemoteAvatar({10, 5, 10});
  EXPECT_EQ(remote->GetTransform().Position(), vec3(10, 5, 10));
  const quat before = remote->GetTransform().Rotation();
  avatars->MoveRemoteAvatar({12, 5, 10});
  EXPECT_EQ(remote->GetTransform().Rotation(), before) << "no target: the facing stays";

  SceneObject* basket = World::Get().CreateObject("Basket");
  basket->GetTransform().SetPosition({12, 40, 30});  // far above: the avatar still stands upright
  avatars->SetAvatarLookTarget(basket);
  // From (12, 5, 10) the basket lies at an offset of (0, 35, 20). With the height dropped that is
  // straight along z, hence a forward of (0, 0, 1); with the height kept, forward.y would be about
  // 0.87. The facing is read after this move because the target was set after the earlier ones.
  avatars->MoveRemoteAvatar({12, 5, 10});
  const vec3 forward = remote->GetTransform().Forward();
  EXPECT_NEAR(forward.y, 0, 1e-5f);
  EXPECT_NEAR(forward.z, 1, 1e-5f);
  EXPECT_NEAR(remote->GetTransform().Up().y, 1, 1e-5f);
}

}  // namespace
}  // namespace kestrin::testing

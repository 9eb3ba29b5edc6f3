/*
 * Loads the registered game scene through the shared world, then checks that the message
 * components reach their widgets, that both message layers start hidden, and that one message sent
 * through each component shows after a frame. The world and clock outlive a single test, so the
 * fixture resets both before it and empties the world again after it.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "core/MessageFeed.h"
#include "core/MessageManager.h"
#include "core/UIManager.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/UiText.h"
#include "scene/GameScene.h"

using namespace kestrin;

namespace {

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Time::Reset();
  }
  void TearDown() override { World::Get().Reset(); }
  void Frames(int n) {
    // A step of 0.125 is exact in binary, so repeated frames add up without rounding error.
    for (int i = 0; i < n; ++i) loop.Step(0.125);
  }
  FrameLoop loop{World::Get()};
};

}  // namespace

// The game scene wires the three components to their widgets; the message layers start hidden.
TEST_F(Messages, TheGameSceneWiresTheMessageWidgets) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's data.
  fs::path dir = fs::temp_directory_path() / ("kestrin-messages-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Files::SetDataFolder(dir);
  World::Get().Reset();
  RegisterGameScenes(World::Get());
  World::Get().LoadSceneNow(1);
  Frames(1);

  UIManager* ui = UIManager::Instance();
  // These are assertions, not expectations, because the lines below dereference the pointers.
  ASSERT_TRUE(ui->MessageCanvas && ui->MessageText && ui->MessageBackground && ui->MessageFeed);
  EXPECT_FALSE(ui->MessageCanvas->ActiveSelf());
  MessageManager* messages = MessageManager::Instance();
  ASSERT_TRUE(messages->MessageUI && messages->MessageText);
  EXPECT_FALSE(messages->MessageUI->ActiveSelf());
  ASSERT_TRUE(ui->MessageFeed->MessageFeedText);
  EXPECT_EQ(ui->MessageFeed->MessageFeedText->Value, "");

  ui->FlashMessage("Cannot Trash the last disc of a mold type.", 1);
  messages->DisplayMessage("Saved.");
  ui->MessageFeed->AddMessage("Joined the room.");
  Frames(1);
  EXPECT_TRUE(ui->MessageCanvas->ActiveSelf());
  EXPECT_TRUE(ui->MessageText->Visible());  // on a live canvas, so it is drawn
  EXPECT_TRUE(messages->MessageText->Visible());
  EXPECT_EQ(ui->MessageFeed->MessageFeedText->Value, "Joined the room.");
  World::Get().Reset();
  fs::remove_all(dir);
}

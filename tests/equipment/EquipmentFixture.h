#pragma once
// A started database, the menu sounds on the recording backend, the message layer and the
// equipment screens, with a purse over a player record of the test's own.
#include "audio/KestrinAudio.h"
#include "core/UIManager.h"
#include "equipment/DiscControl.h"
#include "equipment/DiscsUI.h"
#include "equipment/MoldControl.h"
#include "equipment/MoldShopOffer.h"
#include "equipment/MoldsUI.h"
#include "persistence/DatabaseFixture.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "scene/EquipmentScreens.h"

namespace kestrin::testing {

class EquipmentFixture : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Start();
    // The database came from the empty assets folder; the sounds come from the built ones.
    Files::SetAssetsFolder(fs::path(KESTRIN_BINARY_DIR) / "assets");
    Audio::UseNull();
    Time::Reset();
    World& world = World::Get();
    audio = world.CreateObject("KestrinAudio")->AddComponent<KestrinAudio>();
    audio->Load();
    SceneObject* flash = world.CreateObject("MessageCanvas");
    flashText = world.CreateObject("MessageText", &flash->GetTransform())->AddComponent<UiText>();
    SceneObject* manager = world.CreateObject("UIManager");
    manager->SetActive(false);
    auto* ui = manager->AddComponent<UIManager>();
    ui->MessageCanvas = flash;
    ui->MessageText = flashText;
    manager->SetActive(true);
    screens = AddEquipmentScreens(world);
    player = DataAccess::GetPlayerData();
    purse.Player = [this] { return &player; };
    purse.Paid = [this](int price) { paid.push_back(price); };
    screens.MyDiscsUI->Wallet = purse;
    screens.ProShopDiscsUI->Wallet = purse;
  }

  // Shows one of the screens' panels and hides the others (they share a canvas).
  void Open(const Handle<SceneObject>& panel) {
    for (const Handle<SceneObject>& p : {screens.MyDiscsPanel, screens.ProShopMoldsPanel, screens.ProShopPanel})
      p->SetActive(p == panel);
  }
  // The clip of the last sound, "" when none played.
  std::string LastSound() const {
    const auto& played = Audio::Recorder()->History();
    return played.empty() ? "" : played.back().clip;
  }
  void SetCoins(int coins) {
    player.Money = coins;
    DataAccess::SavePlayerData(player);
  }
  // A stored disc of the player's, as the shop would sell it.
  DiscData AddPlayerDisc(const std::string& moldName, vec4 colour = vec4(0.5f, 0.5f, 0.5f, 1)) {
    MoldData mold = DataAccess::GetMolds(moldName).at(0);
    DiscData disc = MoldShopOffer::GetRandomMoldDiscs(mold, 1, 1, 3).at(0);
    disc.BaseColor = colour;
    PlayerData unchanged = DataAccess::GetPlayerData();
    DataAccess::BuyDisc(disc, 1, unchanged);
    return disc;
  }
  // Passes time through the routines (the message flash waits before it shows).
  void Wait(double seconds) {
    FrameLoop loop(World::Get());
    for (double t = 0; t < seconds; t += 0.125) loop.Step(0.125);
  }

  KestrinAudio* audio = nullptr;
  UiText* flashText = nullptr;
  EquipmentScreens screens;
  PlayerData player;
  Purse purse;
  std::vector<int> paid;
};

}  // namespace kestrin::testing

/*
 * Boots scene 1 on an emptied data folder and checks that the music and effects players get the
 * volumes held by OptionsManager, both on first use and when KestrinCore::Init runs again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "audio/KestrinAudio.h"
#include "options/OptionsManager.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/World.h"
#include "scene/GameScene.h"
#include "startup/KestrinCore.h"

using namespace kestrin;

namespace {

// The game scene's start-up loads the sounds and sets the players to the stored volumes.
TEST(KestrinAudioStartUp, TheGameSceneLoadsTheSoundsAtTheOptionVolumes) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes that run side by side out of each other's
  // folder.
  fs::path dir = fs::temp_directory_path() / ("kestrin-audio-boot-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Files::SetDataFolder(dir);
  World& world = World::Get();
  world.Reset();
  Audio::UseNull();
  RegisterGameScenes(world);
  world.LoadSceneNow(1);
  FrameLoop frames(world);
  for (int i = 0; i < 3; ++i) frames.Step(0.0166);

  ASSERT_TRUE(world.FindObjectOfType<KestrinCore>()->Started());
  EXPECT_EQ(world.FindObjectsOfType<KestrinAudio>().size(), 1u);
  KestrinAudio* audio = KestrinAudio::Instance();
  ASSERT_TRUE(audio->HoleMusic5);
  ASSERT_TRUE(audio->BasketHit);
  OptionsManager* options = OptionsManager::Instance();
  ASSERT_TRUE(options->Loaded);
  audio->PlayMenuMusic();
  audio->PlayChains();
  EXPECT_FLOAT_EQ(audio->MusicAudioSources.at(0)->Volume(), options->MusicVolume);
  EXPECT_FLOAT_EQ(audio->SFXAudioSources.at(0)->Volume(), options->SFXVolume);

  // Initialising again (after a saved game replaced the database) reapplies the volumes to
  // the players there are.
  audio->MusicAudioSources[0]->SetVolume(1);
  audio->SFXAudioSources[0]->SetVolume(0);
  // Both players were just moved by hand, so unless a stored volume happens to be that same
  // number, the checks pass only if Init writes the volumes again.
  world.FindObjectOfType<KestrinCore>()->Init();
  EXPECT_FLOAT_EQ(audio->MusicAudioSources[0]->Volume(), options->MusicVolume);
  EXPECT_FLOAT_EQ(audio->SFXAudioSources[0]->Volume(), options->SFXVolume);
  EXPECT_TRUE(audio->MusicAudioSources[0]->IsPlaying());

  // The world goes first, so that no object of the scene outlives the folder it was started on.
  world.Reset();
  fs::remove_all(dir);
}

}  // namespace

// The equipment screens drawn in a real window (Xvfb in CI): an expanded disc card shows its
// flight path image in the disc's colour, and the shop's mold cards show theirs. The pictures
// stay in the test's temporary folder; KESTRIN_KEEP_SCREENSHOTS keeps them there to look at.
#include <stb_image.h>

#include <cstdlib>
#include <iostream>

#include "EquipmentFixture.h"
#include "equipment/MoldsManager.h"
#include "formulas/Utility.h"
#include "platform/WindowBackend.h"
#include "platform/ui/UiImage.h"

namespace kestrin::testing {
namespace {

class EquipmentScreensWindowTest : public EquipmentFixture {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run the tests under xvfb-run";
    EquipmentFixture::SetUp();
    shots = dir / "screenshots";
    std::string error;
    backend = CreateWindowBackend(WindowOptions{1280, 720, "equipment screens"}, error);
    if (!backend) GTEST_SKIP() << "no window: " << error;
  }
  void TearDown() override {
    World::Get().Reset();
    backend.reset();
    // Kept on request for a person to look at, still inside the system's temporary folder.
    if (std::getenv("KESTRIN_KEEP_SCREENSHOTS") && !shots.empty()) {
      keptShots = fs::temp_directory_path() / ("kestrin-equipment-screens-" + std::to_string(::getpid()));
      fs::create_directories(keptShots);
      for (auto& entry : fs::directory_iterator(shots))
        fs::copy_file(entry.path(), keptShots / entry.path().filename(), fs::copy_options::overwrite_existing);
      std::cout << "screenshots kept in " << keptShots << "\n";
    }
    EquipmentFixture::TearDown();
  }
  struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    vec3 At(vec2 p) const {
      const unsigned char* px = &rgb[(static_cast<size_t>(p.y) * w + static_cast<size_t>(p.x)) * 3];
      return vec3(px[0], px[1], px[2]) / 255.0f;
    }
  };
  Shot Take(const std::string& name) {
    fs::create_directories(shots);
    const std::string path = (shots / (name + ".png")).string();
    FrameLoop loop(World::Get(), backend.get());
    FrameLoop::Options options;
    options.maxFrames = 2;
    options.fixedDt = 1.0 / 60;
    options.screenshot = path;
    EXPECT_EQ(loop.Run(options), 0);
    Shot shot;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &shot.w, &shot.h, &channels, 3);
    if (data) shot.rgb.assign(data, data + static_cast<size_t>(shot.w) * shot.h * 3);
    stbi_image_free(data);
    return shot;
  }
  // The brightest pixel inside a widget's rectangle, and how many pixels come near the tint.
  static int TintedPixels(const Shot& shot, const UiImage& image) {
    UiRect r = image.ScreenRect();
    const vec3 tint = vec3(image.Color);
    int count = 0;
    for (float y = r.Min.y; y < r.Max.y; ++y)
      for (float x = r.Min.x; x < r.Max.x; ++x)
        if (glm::length(shot.At({x, y}) - tint) < 0.2f) ++count;
    return count;
  }

  std::unique_ptr<FrameBackend> backend;
  fs::path shots, keptShots;
};

TEST_F(EquipmentScreensWindowTest, CardsShowTheirFlightPaths) {
  SetCoins(12);
  screens.ShowCoins(player.Money);
  Open(screens.MyDiscsPanel);
  screens.MyDiscsUI->ShowPlayerDiscs();
  DiscControl* card = screens.MyDiscsUI->Card(1);
  card->Select();
  Shot bag = Take("bag");
  ASSERT_EQ(bag.w, 1280);
  EXPECT_GT(TintedPixels(bag, *card->FlightPathImageLarge), 150) << "the expanded card draws its path";
  EXPECT_GT(TintedPixels(bag, *screens.MyDiscsUI->Card(0)->FlightPathImage), 40);
  // The path's clear surroundings show the card beneath, not the tint.
  UiRect r = card->FlightPathImageLarge->ScreenRect();
  EXPECT_LT(TintedPixels(bag, *card->FlightPathImageLarge), static_cast<int>(r.Width() * r.Height() * 0.3f));

  Open(screens.ProShopMoldsPanel);
  screens.ProShopMoldsUI->ShowUnlocked(25);
  Shot molds = Take("molds");
  EXPECT_GT(TintedPixels(molds, *screens.ProShopMoldsUI->MoldControls[0]->FlightPathImage), 40);

  Open(screens.ProShopPanel);
  MoldData mold = DataAccess::GetMolds("Fling").at(0);
  screens.ProShopTitleText->Value = mold.MoldName;
  screens.ProShopDiscsUI->ShowOffer(MoldsManager::GetOffer(mold, Utility::LevelToXP(6)));
  screens.ProShopDiscsUI->Card(0)->Select();
  Shot offer = Take("offer");
  EXPECT_GT(TintedPixels(offer, *screens.ProShopDiscsUI->Card(0)->FlightPathImageLarge), 150);
}

}  // namespace
}  // namespace kestrin::testing

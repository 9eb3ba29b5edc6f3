// A played hole in a real window (under Xvfb in CI): the screenshot must show a scene, with
// sky above the ground, at the window's size.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {
const std::string kGame = std::string(KESTRIN_BINARY_DIR) + "/app/kestrin";

int RunKestrin(const std::string& args) {
  int status = std::system((kGame + " " + args + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Band {
  double r = 0, g = 0, b = 0;
};

// Mean colour of rows [y0, y1).
Band Mean(const unsigned char* px, int w, int y0, int y1) {
  Band m;
  double n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
      m.r += p[0];
      m.g += p[1];
      m.b += p[2];
      ++n;
    }
  m.r /= n;
  m.g /= n;
  m.b /= n;
  return m;
}

class ViewHoleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run through scripts/test (xvfb-run)";
    dir = fs::temp_directory_path() / ("kestrin-view-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  fs::path dir;
};
}  // namespace

TEST_F(ViewHoleWindow, ScreenshotShowsSkyAboveAVariedGround) {
  fs::path shot = dir / "shot.png";
  ASSERT_EQ(
      RunKestrin("--play-hole 53235600 --frames 120 --screenshot " + shot.string() + " --data-dir " + dir.string()), 0);
  int w = 0, h = 0, channels = 0;
  unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &channels, 4);
  ASSERT_NE(px, nullptr) << "not a readable PNG";
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);

  // Not one flat colour: a scene has many distinct colours.
  std::set<unsigned> colours;
  for (int i = 0; i < w * h; i += 7) colours.insert(px[i * 4] << 16 | px[i * 4 + 1] << 8 | px[i * 4 + 2]);
  EXPECT_GT(colours.size(), 200u);

  // Sky above ground: the upper rows are blue, brighter in blue than the lower rows, and the
  // lower rows (terrain) are clearly another colour.
  // Between the header strip and the first-use tip card that sits just under it, and between
  // the aiming sliders and the meter below.
  Band top = Mean(px, w, h * 91 / 1000, h * 104 / 1000);
  Band bottom = Mean(px, w, h * 79 / 100, h * 83 / 100);
  EXPECT_GT(top.b, top.r + 20) << "the top rows are not sky-blue";
  EXPECT_GT(top.b, bottom.b + 30) << "the bottom is as blue as the sky";
  double dr = top.r - bottom.r, dg = top.g - bottom.g, db = top.b - bottom.b;
  EXPECT_GT(dr * dr + dg * dg + db * db, 60.0 * 60.0);
  stbi_image_free(px);
}

TEST(ViewHole, RunsHeadlessAndRefusesBadArguments) {
  fs::path dir = fs::temp_directory_path() / ("kestrin-view-headless-" + std::to_string(::getpid()));
  EXPECT_EQ(RunKestrin("--play-hole 7 --biome glacier --tee blue --basket red --headless --frames 3 --data-dir " +
                       dir.string()),
            0);
  fs::remove_all(dir);
  for (const char* args :
       {"--play-hole", "--play-hole seven", "--play-hole 1.5", "--play-hole 99999999999", "--play-hole 7 --biome moon",
        "--biome 2", "--play-hole 7 --tee purple", "--bot", "--play-hole 7 --bot-seed 3", "--play-hole 7 --shots dir"})
    EXPECT_EQ(RunKestrin(std::string("--headless ") + args), 2) << args;
}

TEST(ViewHole, WithoutADisplayTheGameSaysSoAndSuggestsHeadless) {
  fs::path dir = fs::temp_directory_path() / ("kestrin-nodisplay-" + std::to_string(::getpid()));
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + kGame +
                    " --play-hole 7 --frames 2 --data-dir " + dir.string() + " 2>&1";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  int status = ::pclose(pipe);
  fs::remove_all(dir);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  EXPECT_NE(output.find("cannot open a window"), std::string::npos) << output;
  EXPECT_NE(output.find("--headless"), std::string::npos) << output;
}

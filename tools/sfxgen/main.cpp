// sfxgen OUTDIR: synthesises every sound effect and music loop of the game as WAV files
// under OUTDIR/SFX and OUTDIR/Music. Run by the build; nothing is downloaded or committed.
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "Sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: sfxgen OUTDIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  std::vector<sfx::Sound> all = sfx::Effects();
  for (auto& loop : sfx::MusicLoops()) all.push_back(loop);
  // Each sound has its own generator, so rendering them side by side changes nothing.
  std::atomic<size_t> next{0};
  std::mutex failures;
  std::string failed;
  auto work = [&] {
    for (size_t i = next++; i < all.size(); i = next++) {
      try {
        fs::path file = fs::path(argv[1]) / (all[i].name + ".wav");
        fs::create_directories(file.parent_path());
        // Written beside and renamed, so an interrupted build never leaves half a file.
        fs::path partial = file;
        partial += ".partial";
        sfx::WriteWav(partial.string(), all[i].render());
        fs::rename(partial, file);
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(failures);
        failed += std::string("sfxgen: ") + e.what() + "\n";
      }
    }
  };
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) workers.emplace_back(work);
  for (auto& w : workers) w.join();
  if (!failed.empty()) {
    std::fputs(failed.c_str(), stderr);
    return 1;
  }
  return 0;
}

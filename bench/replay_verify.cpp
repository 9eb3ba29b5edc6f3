// What proving a score costs: kestrin-tool replay verify on bot-played holes, beside the tool's
// bare start and the headless bot's own play of the same holes, and a verifying server's whole
// submission (the replays written out, checked two at a time, the score stored) beside the
// tool's checks of the same replays, all measured in one run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "platform/services/ServicesConnection.h"
#include "server/Server.h"

// Launches the neighbouring programs as child processes, and one server inside this process, over
// the same five seeds. The first benchmark that asks for the recorded holes has the bot play and
// record them; later ones reuse that set, as files for the tool and as bytes plus a summed score
// for the server. After the runs, main turns the collected times into per-hole figures and ratios.
extern char** environ;

namespace fs = std::filesystem;
using namespace kestrin;

namespace {

const int kSeeds[] = {4242, 777, 31337, 900000001, 12345};

// Goes by the executable's real path, so the working directory does not matter: from
// build/bench/x, two parents up is build, which gives build/app/program.
std::string App(const std::string& program) {
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / program).string();
}

// Runs a program with its output thrown away; its exit status.
int Run(std::vector<std::string> args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // The pointers lead into args, this function's own copy, which must stay unchanged until the
  // spawn has returned.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // If the spawn fails, waitpid is skipped and this -1 does not read as a normal exit, so the
  // result is -1, as for a child killed by a signal.
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Entry i of files and of bytes is the same seed's replay. The process id in the folder name keeps
// simultaneous runs apart.
struct Holes {
  fs::path dir;
  std::vector<std::string> files;
  std::vector<std::vector<uint8_t>> bytes;
  int64_t score = 0;
  Holes() {
    dir = fs::temp_directory_path() / ("kestrin-bench-" + std::to_string(::getpid()) + "-verify");
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int seed : kSeeds) {
      std::string file = (dir / (std::to_string(seed) + ".kreplay")).string();
      Run({App("kestrin"), "--headless", "--play-hole", std::to_string(seed), "--bot", "--fixed-dt", "0.02", "--record", file});
      std::ifstream in(file, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), {});
      files.push_back(file);
      bytes.emplace_back(text.begin(), text.end());
      // Summed because a submission carries one score for all its replays. The parse throws on a
      // missing or empty recording.
      score += nlohmann::json::parse(text)["score"].get<int64_t>();
    }
  }
  ~Holes() { fs::remove_all(dir); }
};

// Built on the first call, so callers fetch it before their timed loop to keep the recording out
// of the measurement.
Holes& TheHoles() {
  static Holes holes;
  return holes;
}

void ToolStart(benchmark::State& state) {
  for (auto _ : state) Run({App("kestrin-tool"), "replay", "--help"});
}
BENCHMARK(ToolStart)->Unit(benchmark::kMillisecond)->Iterations(10);

void BotPlaysHole(benchmark::State& state) {
  for (auto _ : state)
    for (int seed : kSeeds) Run({App("kestrin"), "--headless", "--play-hole", std::to_string(seed), "--bot", "--fixed-dt", "0.02"});
  // Two iterations over five seeds count as 10 holes.
  state.SetItemsProcessed(state.iterations() * std::size(kSeeds));
}
BENCHMARK(BotPlaysHole)->Unit(benchmark::kMillisecond)->Iterations(2);

void VerifyHole(benchmark::State& state) {
  Holes& holes = TheHoles();
  // One iteration checks all the files in turn, so its time covers five launches of the tool.
  for (auto _ : state)
    for (auto& f : holes.files)
      if (Run({App("kestrin-tool"), "replay", "verify", f}) != 0) state.SkipWithError("a replay did not verify");
  size_t total = 0;
  for (auto& b : holes.bytes) total += b.size();
  state.counters["replay_bytes_per_hole"] = static_cast<double>(total) / holes.bytes.size();
}
BENCHMARK(VerifyHole)->Unit(benchmark::kMillisecond)->Iterations(3);

// One submission carrying all the holes' replays to a server that checks them two at a time.
void ServerSubmit(benchmark::State& state) {
  Holes& holes = TheHoles();
  fs::path data = holes.dir / "store";
  server::ServerOptions options;
  options.dataDir = data.string();
  options.insecureDev = true;
  options.config.boardFamilies = {{server::BoardFamily::Kind::Course, "kestrin.course.", true, 0, 1}};
  options.verify.command = {App("kestrin-tool"), "replay", "verify"};
  server::Server srv(options);
  ServicesConnection::Options o;
  o.port = srv.Port();
  o.player = "bench";
  o.devSignIn = true;
  ServicesConnection conn(o);
  conn.Start();
  int board = 0;
  for (auto _ : state) {
    char id[40];
    // Counting up gives each iteration of a run a new board, the first ending in 0000000000000001.
    // The 31 characters and the terminator fit in id.
    std::snprintf(id, sizeof id, "kestrin.course.%016x", ++board);
    // The lengths follow the order of holes.bytes, which is sent as the bodies.
    nlohmann::json sizes = nlohmann::json::array();
    for (auto& b : holes.bytes) sizes.push_back(b.size());
    std::optional<ServicesReply> reply;
    conn.RequestWithBodies("leaderboard.submit", {{"board", id}, {"score", holes.score}, {"replays", sizes}}, holes.bytes, 120,
                           [&](const ServicesReply& r) { reply = r; });
    // The callback writes to this iteration's local reply, so the loop polls until it is set. The
    // sleep between polls is part of the measured time.
    while (!reply) {
      conn.Poll();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!reply->ok) state.SkipWithError(("the submission was refused: " + reply->code).c_str());
  }
  conn.Stop();
}
BENCHMARK(ServerSubmit)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Wall-clock time, because the children's CPU time is not charged to this process. A benchmark
  // that was filtered out yields -1.
  auto ms = [&](const char* name) { return reporter.real.count(name) ? reporter.real[name] : -1.0; };
  const double holes = std::size(kSeeds);
  // The bare start stays undivided, since each hole's check is one launch: 500 ms for five holes
  // is 100 ms each, or 5.00 x a 20 ms start.
  const double verify = ms("VerifyHole") / holes, bot = ms("BotPlaysHole") / holes, start = ms("ToolStart");
  const double server = ms("ServerSubmit") / holes;
  std::printf("\nverify a hole %.1f ms = %.2f x the tool's bare start, %.2f x the headless bot's play of it; a verifying "
              "server's submission %.1f ms a hole = %.2f x the tool's serial checks (two at a time)\n",
              verify, verify / start, verify / bot, server, server / verify);
  benchmark::Shutdown();
  return 0;
}

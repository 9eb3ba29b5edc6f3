// Figures of the services server, in one run:
// - a room message's round trip (A -> server -> B -> server -> A) with 200 clients connected,
//   p50 and p99, once with the other 198 idle and once with all 100 rooms trading at once;
// - a 1 MiB saved game committed and read through the game's client connection;
// - a score submitted;
// - what the embedded server adds to the game's start: its start-up time and resident memory.
// Targets: p99 under 5 ms with 200 clients, a 1 MiB commit under 50 ms, the embedded server
// under 50 ms and 10 MiB.
//   bench_services --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BenchSupport.h"
#include "platform/services/ServicesConnection.h"
#include "server/LoadClients.h"
#include "server/Server.h"

using namespace kestrin;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Folder {
  fs::path dir;
  explicit Folder(const std::string& name) {
    dir = fs::temp_directory_path() / ("kestrin-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() { fs::remove_all(dir); }
};

server::ServerOptions Options(const Folder& f) {
  server::ServerOptions o;
  o.dataDir = (f.dir / "data").string();
  o.insecureDev = true;
  o.config.leaderboards = {"kestrin.leaderboard.course0.white.white"};
  return o;
}

long RssKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[static_cast<size_t>(p * (v.size() - 1))];
}

// 200 clients in 100 rooms; `busyPairs` of the rooms ping-pong at once and every round trip
// is timed.
void RoundTrip(benchmark::State& state) {
  const int busyPairs = static_cast<int>(state.range(0));
  constexpr int kPairs = 100;
  Folder folder("roundtrip");
  server::Server server(Options(folder));
  boost::asio::io_context io;
  std::vector<std::shared_ptr<test::LoadClient>> clients;
  std::vector<Clock::time_point> sentAt(kPairs);
  std::vector<double> trips;
  bool measuring = false;
  for (int i = 0; i < 2 * kPairs; ++i) {
    auto cl = std::make_shared<test::LoadClient>(io, "p" + std::to_string(i));
    cl->onMessage = [&, i](test::LoadClient& self, const nlohmann::json& m) {
      std::string push = m.value("push", "");
      if (push == "room.connected") {
        self.room = m["room"];
        self.connected = true;
      } else if (push == "room.message") {
        int pair = i % kPairs;
        if (i < kPairs) {  // the first of the pair: the trip is back
          if (measuring) trips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sentAt[pair]).count());
          ++self.received;
          if (measuring && pair < busyPairs) {
            sentAt[pair] = Clock::now();
            self.Call("room.send", {{"room", self.room}, {"data", "ping"}});
          }
        } else {
          self.Call("room.send", {{"room", self.room}, {"data", "pong"}});
        }
      }
    };
    cl->Start(server.Port(), i % kPairs);
    clients.push_back(cl);
  }
  while (!std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->connected; }))
    io.run_for(std::chrono::milliseconds(5));
  for (auto _ : state) {
    trips.clear();
    measuring = true;
    for (int p = 0; p < busyPairs; ++p) {
      sentAt[p] = Clock::now();
      clients[p]->Call("room.send", {{"room", clients[p]->room}, {"data", "ping"}});
    }
    auto end = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < end) io.run_for(std::chrono::milliseconds(10));
    measuring = false;
    io.run_for(std::chrono::milliseconds(50));  // let the last trips land
    state.counters["p50_ms"] = Percentile(trips, 0.5) / 1000;
    state.counters["p99_ms"] = Percentile(trips, 0.99) / 1000;
    state.counters["trips"] = static_cast<double>(trips.size());
  }
  for (auto& c : clients) c->Close();
  io.run_for(std::chrono::milliseconds(50));
}
BENCHMARK(RoundTrip)->Arg(1)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

ServicesReply Ask(ServicesConnection& c, const std::string& op, nlohmann::json fields, std::vector<uint8_t> body = {}) {
  std::optional<ServicesReply> reply;
  c.Request(op, std::move(fields), [&](const ServicesReply& r) { reply = r; }, std::move(body));
  while (!reply) c.Poll();
  return *reply;
}

struct Signed {
  Folder folder{"client"};
  server::Server server{Options(folder)};
  ServicesConnection c{[this] {
    ServicesConnection::Options o;
    o.port = server.Port();
    o.player = "alice";
    o.devSignIn = true;
    return o;
  }()};
  Signed() {
    c.Start();
    Ask(c, "saved.open", {{"name", "bench"}, {"create", "any"}});
  }
};

std::vector<uint8_t> Blob() {
  std::vector<uint8_t> b(1 << 20);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * 2654435761u) >> 11);
  return b;
}

void Commit1MiB(benchmark::State& state) {
  Signed s;
  auto blob = Blob();
  for (auto _ : state)
    if (!Ask(s.c, "saved.commit", {{"name", "bench"}, {"description", "bench"}}, blob).ok) state.SkipWithError("commit failed");
}
BENCHMARK(Commit1MiB)->Unit(benchmark::kMillisecond);

void Read1MiB(benchmark::State& state) {
  Signed s;
  Ask(s.c, "saved.commit", {{"name", "bench"}, {"description", "bench"}}, Blob());
  for (auto _ : state)
    if (Ask(s.c, "saved.read", {{"name", "bench"}}).body.size() != (1u << 20)) state.SkipWithError("read failed");
}
BENCHMARK(Read1MiB)->Unit(benchmark::kMillisecond);

void ScoreSubmit(benchmark::State& state) {
  Signed s;
  int64_t score = 1'000'000;
  for (auto _ : state)
    if (!Ask(s.c, "leaderboard.submit", {{"board", "kestrin.leaderboard.course0.white.white"}, {"score", --score}}).ok)
      state.SkipWithError("submit failed");
}
BENCHMARK(ScoreSubmit)->Unit(benchmark::kMillisecond);

// The embedded default: a server on a fresh data folder, from nothing to listening.
void EmbeddedStart(benchmark::State& state) {
  long added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Folder folder("embedded");
    long before = RssKiB();
    state.ResumeTiming();
    auto server = std::make_unique<server::Server>(Options(folder));
    state.PauseTiming();
    added = std::max(added, RssKiB() - before);
    server.reset();
    state.ResumeTiming();
  }
  state.counters["added_rss_KiB"] = static_cast<double>(added);
}
BENCHMARK(EmbeddedStart)->Unit(benchmark::kMillisecond)->Iterations(20);

// Every later start of the game: the store is there already.
void EmbeddedRestart(benchmark::State& state) {
  Folder folder("restart");
  std::make_unique<server::Server>(Options(folder)).reset();
  long added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    long before = RssKiB();
    state.ResumeTiming();
    auto server = std::make_unique<server::Server>(Options(folder));
    state.PauseTiming();
    added = std::max(added, RssKiB() - before);
    server.reset();
    state.ResumeTiming();
  }
  state.counters["added_rss_KiB"] = static_cast<double>(added);
}
BENCHMARK(EmbeddedRestart)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ms = [&](const char* name) { return reporter.real.count(name) ? reporter.real[name] : -1.0; };
  std::printf("\n1 MiB commit %.2f ms (target under 50 ms), 1 MiB read %.2f ms, score submit %.3f ms, embedded start %.2f ms "
              "on a fresh folder, %.2f ms on an existing one (target under 50 ms)\n",
              ms("Commit1MiB"), ms("Read1MiB"), ms("ScoreSubmit"), ms("EmbeddedStart"), ms("EmbeddedRestart"));
  benchmark::Shutdown();
  return 0;
}

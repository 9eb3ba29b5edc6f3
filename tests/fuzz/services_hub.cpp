// libFuzzer target on the services server's message handler: each input is a series of
// messages from up to four connections (text, binary, open, close), played against a hub over
// an in-memory store with two connections already signed in and one greeted. Whatever the
// bytes, the hub must neither crash nor leak, and every message to a connection must be valid
// JSON (or a saved game's bytes).
//   scripts/fuzz SECONDS services
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/Hub.h"
#include "server/SqliteStore.h"

namespace {
using namespace kestrin::server;

class CheckingOutbox : public Outbox {
 public:
  void Text(ConnId, std::string message) override {
    if (!nlohmann::json::accept(message)) std::abort();  // the server never sends broken JSON
  }
  void Binary(ConnId, std::vector<uint8_t>) override {}
  void Close(ConnId, uint16_t code, const std::string&) override {
    if (code < 1000 || code > 1011) std::abort();
  }
  void After(int, std::function<void()> task) override { tasks.push_back(std::move(task)); }
  int64_t Now() override { return ++now; }
  std::vector<std::function<void()>> tasks;
  int64_t now = 1'700'000'000'000;
};

// Checks replays at once: a replay whose first byte is even reproduces that many throws, an odd
// one is refused, so the fuzzer reaches every outcome of a proven submission.
class ByteVerifier : public ReplayVerifier {
 public:
  void Verify(std::vector<std::vector<uint8_t>> replays, std::vector<std::string>,
              std::function<void(ReplayCheck)> done) override {
    int64_t sum = 0;
    for (auto& r : replays) {
      if (r.empty() || (r[0] & 1)) return done({ReplayCheck::Result::Refused, 0, "odd"});
      sum += r[0];
    }
    done({ReplayCheck::Result::Reproduced, sum, {}});
  }
};

ServerConfig Config() {
  ServerConfig c;
  c.leaderboards = {"kestrin.leaderboard.course0.white.white"};
  c.boardFamilies = {{BoardFamily::Kind::Course, "kestrin.course.", true, 3, 1},
                     {BoardFamily::Kind::Daily, "kestrin.daily.", false, 0, 1}};
  c.maxReplays = 4;
  c.maxReplayBytes = 64;
  c.achievements = {"kestrin.achievement.aces.1"};
  c.surveys = {{"welcome", 25}};
  return c;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SqliteStore store(":memory:");
  CheckingOutbox outbox;
  ByteVerifier verifier;
  Hub hub(store, Config(), outbox, true, HubLimits{}, &verifier);
  for (ConnId c = 1; c <= 3; ++c) hub.Opened(c);
  hub.Text(1, R"({"id":1,"op":"hello","protocol":1})");
  hub.Text(1, R"({"id":2,"op":"signIn","name":"alice","dev":true})");
  hub.Text(2, R"({"id":1,"op":"hello","protocol":1})");
  hub.Text(2, R"({"id":2,"op":"signIn","name":"bob","dev":true})");
  hub.Text(3, R"({"id":1,"op":"hello","protocol":1})");
  // Each message: one byte of kind and connection, two bytes of length, then the payload.
  size_t at = 0;
  while (at + 3 <= size) {
    uint8_t head = data[at];
    size_t length = (size_t(data[at + 1]) << 8) | data[at + 2];
    at += 3;
    length = std::min(length, size - at);
    ConnId conn = 1 + (head & 3);
    std::string payload(reinterpret_cast<const char*>(data + at), length);
    at += length;
    switch ((head >> 2) & 3) {
      case 0:
        hub.Text(conn, payload);
        break;
      case 1:
        hub.Binary(conn, std::vector<uint8_t>(payload.begin(), payload.end()));
        break;
      case 2:
        hub.Closed(conn);
        hub.Opened(conn);
        break;
      case 3: {
        auto tasks = std::move(outbox.tasks);
        outbox.tasks.clear();
        for (auto& t : tasks) t();
        break;
      }
    }
    if (hub.NextReadLimit(conn) > 8 * 1024 * 1024) std::abort();
  }
  for (ConnId c = 1; c <= 4; ++c) hub.Closed(c);
  return 0;
}

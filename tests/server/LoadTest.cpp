// 200 clients on the real program pair into 100 rooms and exchange 1,000 messages each way:
// each arrives once, in order, only at the partner. Prints the delivery latency's p50/p99 and
// the server's memory after everyone has left.
#include <algorithm>
#include <cstdio>

#include "server/ConnectionFixture.h"
#include "server/LoadClients.h"

namespace kestrin::test {

namespace {
// Sender and receiver live in this one process, so both stamps come from the same steady clock and
// their difference is a true delay that a change of the system time can't disturb.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TEST(ServicesLoad, TwoHundredClientsExchangeInOrderOnlyWithTheirPartners) {
  constexpr int kPairs = 100, kMessages = 1000;
  std::string folder = TempFolder("load");
  ServerProcess server(folder + "/data", {"--insecure-dev"});
  long rssStart = server.RssKiB();
  boost::asio::io_context io;
  std::vector<std::shared_ptr<LoadClient>> clients;
  std::vector<int64_t> latencies;
  // One latency is stored for each delivered message: 2 * 100 * 1000 = 200,000, the count asserted
  // before the percentiles are taken.
  latencies.reserve(2 * kPairs * kMessages);

  // Each client sends its next message when the server has taken the previous one.
  auto sendNext = [](LoadClient& cl) {
    // This ends a client's chain of sends. Without it, each counted reply would start another
    // message for ever.
    if (cl.sent == kMessages) return;
    // The text is the sender's name, a number and the send time, such as "player3 17 123456".
    // sent++ yields the old value, so numbers run from 0 to 999 and each equals the partner's
    // received count just before it arrives.
    cl.Call("room.send", {{"room", cl.room}, {"data", cl.name + " " + std::to_string(cl.sent++) + " " + std::to_string(NowNs())}});
  };
  // While this is false, a room.connected push only records the room and the partner. The loop
  // after the pairing wait then sends each client's first message.
  bool sending = false;
  for (int i = 0; i < 2 * kPairs; ++i) {
    auto cl = std::make_shared<LoadClient>(io, "player" + std::to_string(i));
    // The partner is half the list away: player3 expects player103, and player103 expects player3.
    cl->partner = "player" + std::to_string(i < kPairs ? i + kPairs : i - kPairs);
    // The parameter hides the outer shared_ptr of the same name, so the handler doesn't capture
    // its own client and keep it alive.
    cl->onMessage = [&, sendNext](LoadClient& cl, const nlohmann::json& m) {
      std::string push = m.value("push", "");
      if (push == "room.connected") {
        cl.room = m["room"];
        for (auto& p : m["participants"])
          if (p["name"] == cl.partner) cl.partnerParticipant = p["participantId"];
        cl.connected = true;
        if (sending) sendNext(cl);
      } else if (push == "room.message") {
        std::string data = m["data"];
        // In "player3 17 123456" the spaces are at 7 and 10, so the number is substr(8, 2), "17",
        // and the time starts at 11.
        auto first = data.find(' '), second = data.rfind(' ');
        // Room, sender id and the name inside the text must all match. A stray message returns
        // before it is counted, so it can't stand in for a missing one.
        if (m["room"] != cl.room || m["sender"] != cl.partnerParticipant || data.substr(0, first) != cl.partner) {
          cl.stray = true;
          return;
        }
        // The count of messages so far is also the next number expected: after 17 messages (0 to
        // 16), number 17 must come.
        if (std::stoi(data.substr(first + 1, second - first - 1)) != cl.received) cl.outOfOrder = true;
        ++cl.received;
        latencies.push_back(NowNs() - std::stoll(data.substr(second + 1)));
      } else if (m.contains("id") && cl.connected && !cl.room.empty()) {
        if (!m.value("ok", false)) cl.stray = true;
        // A reply to room.send is told by its empty result while a send is still unanswered.
        // Counting it releases the next message, which keeps one message per client in flight.
        // Once all 1,000 are answered, sent equals replies, so later replies such as those to
        // room.leave count for nothing.
        if (m.contains("result") && m["result"].empty() && cl.sent > cl.replies) {
          ++cl.replies;
          sendNext(cl);
        }
      }
    };
    // Both partners pass the same second argument: clients 3 and 103 both pass 3.
    cl->Start(server.port, i % kPairs);
    clients.push_back(cl);
  }
  // The handlers run inside run_for on this thread, so the counters need no locks. The condition
  // is tested once more after the deadline, so work finished in the last slice still counts.
  auto runUntil = [&](auto done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    while (!done() && std::chrono::steady_clock::now() < end) io.run_for(std::chrono::milliseconds(5));
    return done();
  };
  ASSERT_TRUE(runUntil([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->connected; }); }, 20));
  // The clock starts after the pairing, so connecting and matching are not part of the reported
  // seconds.
  auto started = std::chrono::steady_clock::now();
  sending = true;
  for (auto& cl : clients) sendNext(*cl);
  // Seconds on a quiet machine; the budget is for a machine that other builds keep busy.
  bool finished = runUntil([&] {
    // Both halves matter: received covers what the partner sent, replies covers the server's
    // answers to this client's own sends.
    return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->received == kMessages && c->replies == kMessages; });
  }, 150);
  if (!finished) {
    int complete = 0;
    std::string firstError;
    for (auto& c : clients) {
      complete += c->received == kMessages && c->replies == kMessages;
      // The first error is the first in client order, not in time. A client's own error text goes
      // before its stray mark.
      if (firstError.empty() && !c->error.empty()) firstError = c->name + ": " + c->error;
      if (firstError.empty() && c->stray) firstError = c->name + ": a refusal or a stray message";
    }
    FAIL() << complete << " of " << clients.size() << " clients finished; " << firstError;
  }
  // Taken before the quiet wait below, so those 100 ms don't count as load.
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Nothing more arrives: each message came once.
  io.run_for(std::chrono::milliseconds(100));
  for (auto& cl : clients) {
    EXPECT_FALSE(cl->outOfOrder) << cl->name;
    EXPECT_FALSE(cl->stray) << cl->name << " got a message that was not its partner's, or a refusal";
    EXPECT_EQ(cl->received, kMessages) << cl->name;
    EXPECT_EQ(cl->error, "") << cl->name;
  }

  for (auto& cl : clients) cl->Call("room.leave", {{"room", cl->room}});
  io.run_for(std::chrono::milliseconds(200));
  for (auto& cl : clients) cl->Close();
  io.run_for(std::chrono::milliseconds(100));
  clients.clear();

  ServicesConnection probe(DevOptions(server.port, "probe"));
  probe.Start();
  nlohmann::json stats;
  // The server may still be clearing up the closed clients, so this asks up to 100 times, 20 ms
  // apart, about 2 seconds of waiting. The one connection left is the probe itself.
  for (int i = 0; i < 100; ++i) {
    stats = Ask(probe, "server.stats").result;
    if (stats.value("connections", -1) == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(stats["rooms"], 0);
  EXPECT_EQ(stats["queued"], 0);
  EXPECT_EQ(stats["connections"], 1);
  long rssAfter = server.RssKiB();

  // This must stay fatal and come before the percentiles: with an empty list, size() - 1 would
  // wrap round and index far outside it.
  ASSERT_EQ(latencies.size(), size_t(2 * kPairs * kMessages));
  std::sort(latencies.begin(), latencies.end());
  // Needs the sorted list. With 200,000 entries, p = 0.5 gives 99999.5, cut to index 99999, and p
  // = 0.99 gives index 197999. Dividing by 1e6 turns nanoseconds into milliseconds.
  auto pct = [&](double p) { return latencies[static_cast<size_t>(p * (latencies.size() - 1))] / 1e6; };
  std::printf("load: %zu messages in %.2f s; delivery latency p50 %.3f ms, p99 %.3f ms; server memory %ld KiB at "
              "start, %ld KiB after all left\n",
              latencies.size(), seconds, pct(0.5), pct(0.99), rssStart, rssAfter);
  ::testing::Test::RecordProperty("p99_ms", std::to_string(pct(0.99)));
  ::testing::Test::RecordProperty("server_rss_kib_after", std::to_string(rssAfter));
  std::filesystem::remove_all(folder);
}

}  // namespace kestrin::test

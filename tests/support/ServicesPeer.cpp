// services_peer: one player in its own process, for the tests that kill a client. Signs in by
// name on an --insecure-dev server, queues for a quick match of a variant and then either keeps
// sending room messages (exchange) or just waits (queue), printing what happens on stdout.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/services/ServicesConnection.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: services_peer PORT NAME VARIANT exchange|queue\n");
    return 2;
  }
  kestrin::ServicesConnection::Options o;
  o.port = static_cast<uint16_t>(std::atoi(argv[1]));
  o.player = argv[2];
  o.devSignIn = true;
  int variant = std::atoi(argv[3]);
  bool exchange = std::string(argv[4]) == "exchange";
  kestrin::ServicesConnection c(o);
  std::string room;
  int sent = 0;
  std::function<void()> sendNext = [&] {
    c.Request("room.send", {{"room", room}, {"data", std::string(o.player) + " " + std::to_string(sent++)}},
              [&](const kestrin::ServicesReply& r) {
                if (r.ok) sendNext();
              });
  };
  c.OnSignedIn.Add([&] {
    c.Request("match.quick", {{"variant", variant}}, [&](const kestrin::ServicesReply& r) {
      if (!r.ok) return;
      std::printf("queued %s\n", r.result.value("room", "").c_str());
      std::fflush(stdout);
    });
  });
  c.OnPush.Add([&](const std::string& name, const nlohmann::json& m) {
    if (name == "room.connected") {
      room = m.value("room", "");
      std::printf("connected %s\n", room.c_str());
      std::fflush(stdout);
      if (exchange) sendNext();
    }
  });
  c.Start();
  for (;;) {
    c.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

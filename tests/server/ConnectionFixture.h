#pragma once
// The game's client connection against a server, polled the way the frame loop polls it.
#include <chrono>
#include <thread>

#include "platform/services/ServicesConnection.h"
#include "server/ServerFixture.h"

namespace kestrin::test {

inline ServicesConnection::Options DevOptions(uint16_t port, const std::string& name) {
  ServicesConnection::Options o;
  o.port = port;
  o.player = name;
  o.devSignIn = true;
  o.reconnectMin = 0.05;
  o.reconnectMax = 0.2;
  return o;
}

// Polls the connections until `done` holds or the time is up.
template <typename Pred>
bool PollUntil(std::initializer_list<ServicesConnection*> cs, Pred done, double seconds = 5) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    for (auto* c : cs) c->Poll();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}
template <typename Pred>
bool PollUntil(ServicesConnection& c, Pred done, double seconds = 5) {
  return PollUntil({&c}, done, seconds);
}

// The reply of one request, waited for.
inline ServicesReply Ask(ServicesConnection& c, const std::string& op, nlohmann::json fields = nlohmann::json::object(),
                         std::vector<uint8_t> body = {}) {
  std::optional<ServicesReply> reply;
  c.Request(op, std::move(fields), [&](const ServicesReply& r) { reply = r; }, std::move(body));
  PollUntil(c, [&] { return reply.has_value(); }, 10);
  return reply ? *reply : ServicesReply{false, {}, "test", "no reply in the test's time", {}};
}

}  // namespace kestrin::test

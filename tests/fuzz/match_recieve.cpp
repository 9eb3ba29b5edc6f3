// Feeds arbitrary bytes to NetworkBroker::Recieve, as a peer or anything writing into the room
// could. Holds: no crash and no exception; a dropped message raises nothing and sends nothing;
// an accepted one raises exactly one event, and its record encodes to a message that decodes
// back to the same record.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "multiplayer/NetworkBroker.h"

using namespace kestrin;

namespace {
struct Harness {
  NetworkBroker broker;
  int events = 0;
  std::optional<MatchRecord> last;
  Harness() {
    broker.OnGameSettingsDataUpdated.Add([this](const KestrinGameSettingsData& r) { Got(r); });
    broker.OnParticipantDataUpdated.Add([this](const KestrinParticipantData& r) { Got(r); });
    broker.OnRequestDataUpdated.Add([this](const KestrinRequestData& r) { Got(r); });
    broker.Transport = [](const std::string&) { std::abort(); };  // nothing here ever sends
  }
  void Got(const MatchRecord& r) {
    ++events;
    last = r;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness h;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int before = h.events;
  const bool accepted = h.broker.Recieve(text);
  if (!accepted) {
    if (h.events != before || h.broker.Queued() != 0) std::abort();
    return 0;
  }
  if (h.events != before + 1 || !h.last) std::abort();
  matchwire::Decoded again = matchwire::Decode(matchwire::Encode(*h.last));
  if (!again.record || !(*again.record == *h.last)) {
    // A -0 position reads back as 0, which equals it: anything else is a fault.
    std::abort();
  }
  return 0;
}

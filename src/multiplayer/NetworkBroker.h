#pragma once
// Sends and receives the match messages of MatchWire over the room's transport, and turns
// each accepted message into one of three events. A message that does not decode is logged
// (escaped, cut short) and dropped: nothing is raised and nothing else changes.
//
// While a provider callback is being handled (CallbackScope), sends only queue; they go out,
// in order, once the outermost callback has returned, so a handler never re-enters the room.
// Other room requests that must keep their place after those sends (leaving) queue alike.
#include <deque>
#include <functional>
#include <string>

#include "multiplayer/MatchWire.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace kestrin {

class NetworkBroker : public Component {
 public:
  Event<KestrinGameSettingsData> OnGameSettingsDataUpdated;
  Event<KestrinParticipantData> OnParticipantDataUpdated;
  Event<KestrinRequestData> OnRequestDataUpdated;

  // Hands one message's bytes to the room, reliable, for every other participant. Unset: the
  // message is logged and goes nowhere.
  std::function<void(const std::string&)> Transport;

  // Encodes `obj` and sends it; a packet type that is not the record's kind sends nothing.
  void SendNetworkPacket(char16_t packetType, const MatchRecord& obj);
  void Send(const std::string& data);
  // Runs `action` now, or after the queued sends when inside a callback.
  void AfterCallback(std::function<void()> action);
  // Decodes and dispatches one received message; false when it was dropped.
  bool Recieve(const std::string& data);

  // Messages sent so far (for the match's figures).
  long long SentCount() const { return sentCount; }
  size_t Queued() const { return outbox.size(); }

  class CallbackScope {
   public:
    explicit CallbackScope(NetworkBroker& broker) : broker(broker) { ++broker.callbackDepth; }
    ~CallbackScope() { broker.EndCallback(); }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

   private:
    NetworkBroker& broker;
  };

 private:
  void EndCallback();
  void Transmit(const std::string& data);

  std::deque<std::function<void()>> outbox;
  int callbackDepth = 0;
  bool flushing = false;
  long long sentCount = 0;
};

}  // namespace kestrin

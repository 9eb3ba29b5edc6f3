/*
 * Carries match records between their wire form and the room's transport. Outgoing data goes from
 * SendNetworkPacket through Send to Transmit, either at once or by way of the outbox. Incoming
 * data is decoded in Recieve and raised as an event inside a CallbackScope, whose end drains the
 * outbox.
 */
#include "multiplayer/NetworkBroker.h"

#include <exception>

#include "core/LogManager.h"

namespace kestrin {

void NetworkBroker::SendNetworkPacket(char16_t packetType, const MatchRecord& obj) {
  if (packetType != static_cast<char16_t>(matchwire::KindOf(obj))) {
    LogManager::Write("NETWORK: Not sending a packet whose type does not match its record.");
    return;
  }
  const std::string message = matchwire::Encode(obj);
  LogManager::Write("NETWORK: Sending packet. Message:" + message);
  Send(message);
}

void NetworkBroker::Send(const std::string& data) {
  AfterCallback([this, data] { Transmit(data); });
}

void NetworkBroker::AfterCallback(std::function<void()> action) {
  // Testing flushing as well keeps the order: an action added while the outbox drains goes behind
  // those already waiting.
  if (callbackDepth > 0 || flushing) {
    outbox.push_back(std::move(action));
    return;
  }
  action();
}

void NetworkBroker::Transmit(const std::string& data) {
  ++sentCount;
  if (Transport) Transport(data);
}

void NetworkBroker::EndCallback() {
  if (--callbackDepth > 0 || flushing) return;
  // A transport that answers at once re-enters here; the loop below sends what it queued.
  flushing = true;
  while (!outbox.empty()) {
    std::function<void()> next = std::move(outbox.front());
    // Taken off the queue before it runs, so a failed action isn't repeated. Its exception is
    // caught because CallbackScope's destructor calls this, and one escaping there would end the
    // program.
    outbox.pop_front();
    try {
      next();
    } catch (const std::exception& e) {
      LogManager::Write(std::string("NETWORK: Send failed: ") + e.what());
    }
  }
  flushing = false;
}

bool NetworkBroker::Recieve(const std::string& data) {
  LogManager::Write("NETWORK: Receiving packet. Message: " + matchwire::Escaped(data));
  matchwire::Decoded decoded = matchwire::Decode(data);
  if (!decoded.record) {
    LogManager::Write("NETWORK: Dropped packet: " + decoded.reason + ".");
    return false;
  }
  // Replies queued by the handlers go out when this scope ends, before the function returns,
  // unless an outer scope or a flush is still active.
  CallbackScope scope(*this);
  std::visit(
      [this](const auto& record) {
        using T = std::decay_t<decltype(record)>;
        if constexpr (std::is_same_v<T, KestrinGameSettingsData>)
          OnGameSettingsDataUpdated.Raise(record);
        else if constexpr (std::is_same_v<T, KestrinParticipantData>)
          OnParticipantDataUpdated.Raise(record);
        else
          OnRequestDataUpdated.Raise(record);
      },
      *decoded.record);
  return true;
}

}  // namespace kestrin

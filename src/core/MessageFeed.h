#pragma once
// A scrolling feed of recent messages, newest first, bound to interface actions. It shows the
// 11 newest; the list itself is kept whole.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace kestrin {

class UiText;

struct MessageFeedMessage {
  std::string Message;
  int64_t Timestamp = 0;  // local wall clock when added, 100 ns ticks
};

class MessageFeed : public Component {
 public:
  static constexpr size_t MaxShown = 11;

  Handle<UiText> MessageFeedText;

  void AddMessage(const std::string& message);
  const std::vector<MessageFeedMessage>& Messages() const { return messages; }

  void Awake() override;

 private:
  void Refresh();
  std::vector<MessageFeedMessage> messages;
  std::string builder;
};

}  // namespace kestrin

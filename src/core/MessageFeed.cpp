/*
 * Stamps each added message with the clock and rebuilds the whole feed text from the list, newest
 * first, on each addition.
 */
#include "core/MessageFeed.h"

#include <algorithm>

#include "platform/Time.h"
#include "platform/ui/UiText.h"

namespace kestrin {

void MessageFeed::Awake() {
  if (UiText* text = MessageFeedText.Get()) text->Value.clear();
  messages.clear();
}

void MessageFeed::AddMessage(const std::string& message) {
  messages.push_back(MessageFeedMessage{message, WallClock::Ticks()});
  Refresh();
}

// Sorts pointers rather than copies of the messages. They hold good just for this call, since a
// later push_back may move the list's storage.
void MessageFeed::Refresh() {
  std::vector<const MessageFeedMessage*> ordered;
  ordered.reserve(messages.size());
  for (const auto& m : messages) ordered.push_back(&m);
  std::stable_sort(ordered.begin(), ordered.end(), [](const MessageFeedMessage* a, const MessageFeedMessage* b) {
    return a->Timestamp > b->Timestamp;
  });
  builder.clear();
  // At most 11 lines, and never more than the list holds.
  size_t shown = std::min(MaxShown, ordered.size());
  for (size_t i = 0; i < shown; ++i) {
    builder += ordered[i]->Message;
    if (i + 1 != ordered.size()) builder += "\n";
  }
  if (UiText* text = MessageFeedText.Get()) text->Value = builder;
}

}  // namespace kestrin

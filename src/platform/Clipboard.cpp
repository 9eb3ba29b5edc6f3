/*
 * Keeps one shared state: the last text copied and two optional functions. Copying stores the text
 * before passing it on; reading asks the installed function first, else returns the kept text.
 */
#include "platform/Clipboard.h"

namespace kestrin {

namespace {
struct State {
  std::string kept;
  std::function<void(const std::string&)> set;
  std::function<std::string()> get;
};
State& The() {
  static State state;
  return state;
}
}  // namespace

void Clipboard::SetText(const std::string& text) {
  The().kept = text;
  if (The().set) The().set(text);
}

std::string Clipboard::Text() { return The().get ? The().get() : The().kept; }

void Clipboard::SetBackend(std::function<void(const std::string&)> set, std::function<std::string()> get) {
  The().set = std::move(set);
  The().get = std::move(get);
}

}  // namespace kestrin

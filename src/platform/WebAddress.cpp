#include "platform/WebAddress.h"

#include <SDL.h>

#include "platform/Log.h"

namespace kestrin {

namespace {
std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}
}  // namespace

bool WebAddress::Acceptable(const std::string& address) {
  static const std::string scheme = "https://";
  if (address.size() <= scheme.size() || address.compare(0, scheme.size(), scheme) != 0) return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
  const char host = address[scheme.size()];
  return host != '/' && host != ':' && host != '@';
}

bool WebAddress::Open(const std::string& address) {
  if (!Acceptable(address)) {
    Log::Warning("WebAddress: refusing to open an address that is not a plain https:// address.");
    return false;
  }
  if (Opener()) return Opener()(address);
  if (SDL_OpenURL(address.c_str()) != 0) {
    Log::Warning(std::string("WebAddress: the system could not open the page: ") + SDL_GetError());
    return false;
  }
  return true;
}

void WebAddress::SetOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

}  // namespace kestrin

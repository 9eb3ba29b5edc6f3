#include "platform/WebAddress.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_misc.h>

#include "platform/Log.h"

namespace kestrin {

namespace {
std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}
}  // namespace

bool WebAddress::Acceptable(const std::string& address) {
  const std::string scheme = "https://";
  if (address.size() <= scheme.size() || address.compare(0, scheme.size(), scheme) != 0) return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool WebAddress::Open(const std::string& address) {
  if (!Acceptable(address)) {
    // The address may come from a player's settings file: say that it was refused, not what it was.
    Log::Warning("A web address that is not https:// was not opened.");
    return false;
  }
  if (Opener()) return Opener()(address);
  if (SDL_OpenURL(address.c_str()) != 0) {
    Log::Warning(std::string("The browser could not be opened: ") + SDL_GetError());
    return false;
  }
  return true;
}

void WebAddress::SetOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

}  // namespace kestrin

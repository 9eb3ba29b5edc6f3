/*
 * Gives WebAddress an opener that passes the address to SDL_OpenURL; on failure it logs SDL's
 * reason and returns false to the caller.
 */
#include "platform/backends/sdl/WebAddressSdl.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_misc.h>

#include "platform/Log.h"
#include "platform/WebAddress.h"

namespace kestrin {

void UseSdlWebAddresses() {
  WebAddress::SetDesktopOpener([](const std::string& address) {
    if (SDL_OpenURL(address.c_str()) != 0) {
      Log::Warning(std::string("The browser could not be opened: ") + SDL_GetError());
      return false;
    }
    return true;
  });
}

}  // namespace kestrin

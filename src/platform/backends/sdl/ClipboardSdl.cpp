// SDL's system clipboard behind Clipboard, installed when the window backend starts.
#include <SDL.h>

#include "platform/Clipboard.h"
#include "platform/backends/sdl/ClipboardSdl.h"

namespace kestrin {

void UseSdlClipboard() {
  Clipboard::SetBackend([](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                        [] {
                          char* text = SDL_GetClipboardText();
                          std::string s = text ? text : "";
                          SDL_free(text);
                          return s;
                        });
}

}  // namespace kestrin

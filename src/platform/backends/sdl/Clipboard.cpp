/*
 * Keeps the last text set in the process and also passes it to SDL while video is up. Reading
 * prefers SDL's text and falls back to the kept copy.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

namespace kestrin {

namespace {
std::string& Kept() {
  static std::string text;
  return text;
}
bool HaveWindowSystem() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

void Clipboard::SetText(const std::string& text) {
  Kept() = text;
  if (HaveWindowSystem()) SDL_SetClipboardText(text.c_str());
}

std::string Clipboard::Text() {
  if (HaveWindowSystem() && SDL_HasClipboardText()) {
    char* text = SDL_GetClipboardText();
    std::string s = text ? text : "";
    SDL_free(text);
    return s;
  }
  return Kept();
}

}  // namespace kestrin

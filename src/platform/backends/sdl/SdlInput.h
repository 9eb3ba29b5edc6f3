#pragma once
// SDL's events in the window backend's poll become the engine's input calls (platform/input).
union SDL_Event;

namespace kestrin {

void HandleSdlEvent(const SDL_Event& event);

}  // namespace kestrin

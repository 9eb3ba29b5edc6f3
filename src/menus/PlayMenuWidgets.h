#pragma once
// The play menu's names for the shared widget helpers and menu sounds.
#include <string>

#include "audio/MenuSounds.h"
#include "platform/ui/UiHandles.h"

namespace kestrin::playmenu {

using kestrin::Enable;
using kestrin::SetText;
using kestrin::Show;
using kestrin::Shown;
using kestrin::Tint;
using MenuSounds::Bad;
using MenuSounds::Click;
using MenuSounds::Good;
inline void Cha() { MenuSounds::Purchase(); }

}  // namespace kestrin::playmenu

#pragma once
// The interface's icons, drawn by the game itself: white shapes with a dark rim on a clear
// ground, so an image's colour tints the shape and the rim keeps it readable on any button.
#include <memory>

#include "platform/render/Texture.h"

namespace kestrin {

enum class Icon { Play, Tee, Basket, Achievements, Leaderboards, SavedGames, Count };

// One shared texture per icon, made on first use.
std::shared_ptr<const Texture> IconTexture(Icon icon);

}  // namespace kestrin

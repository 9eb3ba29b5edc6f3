#pragma once
// Which of a card's four silhouettes (driver, fairway driver, midrange, putter) shows a mold
// type, and the darker shade of a disc's colour that its header and outline take.
#include <string>

#include "platform/Math.h"

namespace kestrin {

// -1 for a type with no silhouette: the image is left as it was.
int ProfileIndex(const std::string& moldType);
inline vec4 HeaderShade(vec4 colour) { return vec4(colour.r * 0.3f, colour.g * 0.3f, colour.b * 0.3f, 1); }

}  // namespace kestrin

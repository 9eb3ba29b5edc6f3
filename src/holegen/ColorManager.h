#pragma once
#include "core/Singleton.h"
#include "platform/render/Color.h"

namespace kestrin {

// The colours that mark the four tee and basket lengths.
class ColorManager : public Singleton<ColorManager> {
 public:
  Color TeeRedColor{0.86f, 0.29f, 0.15f, 1};
  Color TeeWhiteColor{1, 1, 1, 1};
  Color TeeBlueColor{0.25f, 0.36f, 0.59f, 1};
  Color TeeGoldColor{0.75f, 0.63f, 0.14f, 1};
  Color BasketRedColor{0.86f, 0.29f, 0.15f, 1};
  Color BasketWhiteColor{1, 1, 1, 1};
  Color BasketBlueColor{0.25f, 0.36f, 0.59f, 1};
  Color BasketGoldColor{0.75f, 0.63f, 0.14f, 1};

  // By length value (Red 0, White 1, Blue 2, Gold 3); white for any other value.
  Color TeeColor(int length) const;
  Color BasketColor(int length) const;
};

}  // namespace kestrin

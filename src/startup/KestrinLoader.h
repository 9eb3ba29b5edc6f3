#pragma once
#include "platform/Component.h"

namespace kestrin {

// Lives in the loader scene (0): loads the game scene (1), replacing itself.
class KestrinLoader : public Component {
 public:
  static constexpr int GameSceneIndex = 1;
  void Start() override;
};

}  // namespace kestrin

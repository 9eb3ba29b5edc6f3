#pragma once
// A standing figure with a name tag that marks a player on the hole. The tag floats over the
// figure; its background shows only while it carries a name.
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/ui/UiWorldLabel.h"

namespace kestrin {

class Avatar : public Component {
 public:
  Handle<UiWorldLabel> NameText;
  // The tag's background colour while a name is shown.
  vec4 NameBackgroundColor{0, 0, 0, 0.55f};

  void SetName(const std::string& name);
  const std::string& Name() const;
  bool NameBackgroundShown() const { return NameText && NameText->Background.a > 0; }
};

}  // namespace kestrin

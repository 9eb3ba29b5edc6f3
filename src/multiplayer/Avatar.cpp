/*
 * Writes the name into the tag's label and gives the background zero alpha while the name is
 * empty.
 */
#include "multiplayer/Avatar.h"

namespace kestrin {

void Avatar::SetName(const std::string& name) {
  if (!NameText) return;
  NameText->Value = name;
  NameText->Background = name.empty() ? vec4(0) : NameBackgroundColor;
}

const std::string& Avatar::Name() const {
  static const std::string none;
  return NameText ? NameText->Value : none;
}

}  // namespace kestrin

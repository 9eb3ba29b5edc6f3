#pragma once
// Showing and filling the hole's widgets through handles that may be empty.
#include <string>

#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "platform/ui/UiText.h"

namespace kestrin {

inline void Show(const Handle<SceneObject>& object, bool on) {
  if (object) object->SetActive(on);
}

inline bool Shown(const Handle<SceneObject>& object) { return object && object->ActiveSelf(); }

inline void SetText(const Handle<UiText>& text, const std::string& value) {
  if (text) text->SetText(value);
}

}  // namespace kestrin

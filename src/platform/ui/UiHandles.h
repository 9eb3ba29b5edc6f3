#pragma once
// The small helpers every screen uses on its widgets through handles that may be empty: a
// handle that is not set is left alone, so a manager's logic runs the same with or without its
// screens (tests build managers without panels).
#include <string>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace kestrin {

inline void Show(const Handle<SceneObject>& object, bool on) {
  if (SceneObject* o = object.Get()) o->SetActive(on);
}

// A widget's own object.
template <typename T>
void Show(const Handle<T>& widget, bool on) {
  if (T* w = widget.Get()) w->Object().SetActive(on);
}

inline bool Shown(const Handle<SceneObject>& object) { return object && object->ActiveSelf(); }

template <typename T>
bool Shown(const Handle<T>& widget) {
  return widget && widget->Object().ActiveSelf();
}

inline void SetText(const Handle<UiText>& text, const std::string& value) {
  if (UiText* t = text.Get()) t->SetText(value);
}

inline void Enable(const Handle<UiButton>& button, bool on) {
  if (UiButton* b = button.Get()) b->Interactable = on;
}

inline void Tint(const Handle<UiText>& text, vec4 color) {
  if (UiText* t = text.Get()) t->Color = color;
}

inline void Tint(const Handle<UiImage>& image, vec4 color) {
  if (UiImage* i = image.Get()) i->Color = color;
}

}  // namespace kestrin

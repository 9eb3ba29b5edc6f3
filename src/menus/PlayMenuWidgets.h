#pragma once
// Small helpers for the play menu's widgets: a handle that is not set is left alone, so the
// menu's logic runs the same with or without its screens.
#include <string>

#include "audio/KestrinAudio.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace kestrin::playmenu {

template <typename T>
void Show(const Handle<T>& widget, bool on) {
  if (widget) widget->Object().SetActive(on);
}

template <typename T>
bool Shown(const Handle<T>& widget) {
  return widget && widget->Object().ActiveSelf();
}

inline void SetText(const Handle<UiText>& text, const std::string& value) {
  if (text) text->SetText(value);
}

inline void Enable(const Handle<UiButton>& button, bool on) {
  if (button) button->Interactable = on;
}

inline void Tint(const Handle<UiText>& text, vec4 color) {
  if (text) text->Color = color;
}

inline void Tint(const Handle<UiImage>& image, vec4 color) {
  if (image) image->Color = color;
}

inline void Click() { KestrinAudio::Instance()->PlayMenuClick(); }
inline void Good() { KestrinAudio::Instance()->PlayMenuGood(); }
inline void Bad() { KestrinAudio::Instance()->PlayMenuBad(); }
inline void Cha() { KestrinAudio::Instance()->PlayPurchase(); }

}  // namespace kestrin::playmenu

#pragma once
// A widget the player operates. It answers the pointer only while it is visible, itself
// interactable and inside panels that are interactable and block raycasts; the same test
// guards the headless operations the game logic and tests use, so a hidden or disabled
// control never acts.
#include "platform/ui/UiElement.h"

namespace kestrin {

class UiSelectable : public UiElement {
 public:
  bool Interactable = true;

  bool IsInteractable() const;

  // Pointer phases, called by Ui with screen positions; only while IsInteractable().
  virtual void PointerDown(vec2) {}
  virtual void PointerDrag(vec2) {}
  // The pointer went up over this control after going down on it.
  virtual void Click() {}
  bool Pressed() const { return pressed; }

 private:
  friend class Ui;
  bool pressed = false;
};

}  // namespace kestrin

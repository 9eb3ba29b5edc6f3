#pragma once
#include <string>

#include "platform/Event.h"
#include "platform/Handle.h"
#include "platform/ui/UiSelectable.h"

namespace kestrin {

class UiToggleGroup;

class UiToggle : public UiSelectable {
 public:
  std::string Label;
  float FontSize = 28;
  vec4 BoxColor{0.93f, 0.94f, 0.92f, 1};
  vec4 CheckColor{0.13f, 0.55f, 0.45f, 1};
  vec4 LabelColor{1, 1, 1, 1};
  // Toggles of a group are exclusive: turning one on turns the others off.
  Handle<UiToggleGroup> Group;

  Event<bool> OnValueChanged;

  bool IsOn() const { return on; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  // The player's press: flips the toggle unless it is the last one on in a group that must
  // keep one on. False when the toggle cannot be used.
  bool Press();
  void Click() override { Press(); }

 private:
  bool on = false;
};

class UiToggleGroup : public Component {
 public:
  bool AllowSwitchOff = false;
};

}  // namespace kestrin

#pragma once
// A one-line text field. A click focuses it and selects what it holds, so typing replaces the
// old text (a second click puts the caret at the end); typed text goes to the focused field;
// Enter, a click elsewhere or hiding the field ends the edit (OnEndEdit). Integer fields take digits
// and a leading minus only, so a typed seed is always a number.
#include <string>

#include "platform/Event.h"
#include "platform/ui/UiSelectable.h"

namespace kestrin {

enum class UiContentType { Standard, Integer };

class UiInputField : public UiSelectable {
 public:
  std::string Placeholder;
  UiContentType ContentType = UiContentType::Standard;
  // Most characters (code points) the field holds; 0 = the hard cap below.
  int CharacterLimit = 0;
  static constexpr int HardLimit = 256;
  float FontSize = 28;
  vec4 Color{0.95f, 0.96f, 0.94f, 1};
  vec4 TextColor{0.08f, 0.09f, 0.10f, 1};
  vec4 PlaceholderColor{0.45f, 0.47f, 0.50f, 1};

  Event<const std::string&> OnValueChanged;
  Event<const std::string&> OnEndEdit;

  const std::string& Text() const { return text; }
  // Sets the text (cut to the limit; filtered for integer fields) and raises OnValueChanged
  // when it changed.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  bool IsFocused() const;
  // The whole text is selected: the next character typed replaces it, Backspace clears it.
  bool AllSelected() const { return allSelected && IsFocused(); }
  // Focuses the field for typing (refused unless it can be used); a field that was not
  // focused yet selects its text.
  bool Focus();
  // Typing into the focused field: as the player would type, refused unless focused.
  bool Type(const std::string& utf8);
  void Backspace();
  void EndEdit();

  void Click() override;
  void OnDisable() override;

 private:
  std::string Filter(const std::string& utf8, size_t startCount) const;
  std::string text;
  bool allSelected = false;
};

}  // namespace kestrin

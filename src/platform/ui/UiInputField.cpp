/*
 * Keeps a one-line field's text and takes it through focus, typing and the end of an edit. SetText
 * and Type both pass new characters through Filter, so what they add is valid UTF-8 within the
 * limit. Ui holds which field has the focus, and allSelected decides whether typing or Backspace
 * acts on the whole text or at its end.
 */
#include "platform/ui/UiInputField.h"

#include "platform/Utf8.h"
#include "platform/ui/Ui.h"

namespace kestrin {

namespace {
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if (!Continuation(c)) ++n;
  return n;
}
}  // namespace

// startCount is the number of code points the field already keeps. With a limit of 5 and
// startCount 3, "abcd" gives "ab". In an Integer field a minus passes only at count 0, so "-1-2"
// gives "-12".
std::string UiInputField::Filter(const std::string& utf8, size_t startCount) const {
  size_t limit = CharacterLimit > 0 ? std::min<size_t>(CharacterLimit, HardLimit) : HardLimit;
  std::string out;
  size_t count = startCount;
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 1;
    while (i + len < utf8.size() && Continuation(static_cast<unsigned char>(utf8[i + len]))) ++len;
    std::string cp = utf8.substr(i, len);
    i += len;
    unsigned char lead = static_cast<unsigned char>(cp[0]);
    if (Continuation(lead) || lead < 0x20 || lead == 0x7F) continue;  // stray bytes, controls, line breaks
    if (!IsValidUtf8(cp)) continue;  // what is stored must read back as text
    if (ContentType == UiContentType::Integer) {
      bool digit = lead >= '0' && lead <= '9';
      bool sign = lead == '-' && count == 0;
      if (!digit && !sign) continue;
    }
    if (count >= limit) break;
    out += cp;
    ++count;
  }
  return out;
}

void UiInputField::SetTextWithoutNotify(const std::string& value) {
  text = Filter(value, 0);
  allSelected = false;
}

void UiInputField::SetText(const std::string& value) {
  std::string before = text;
  SetTextWithoutNotify(value);
  if (text != before) OnValueChanged.Raise(text);
}

bool UiInputField::IsFocused() const { return Ui::Focused() == this; }

bool UiInputField::Focus() {
  if (!IsInteractable()) return false;
  if (IsFocused()) return true;
  if (UiInputField* other = Ui::Focused()) other->EndEdit();
  Ui::SetFocused(this);
  allSelected = !text.empty();
  return true;
}

void UiInputField::Click() {
  if (IsFocused())
    allSelected = false;
  else
    Focus();
}

bool UiInputField::Type(const std::string& utf8) {
  if (!IsFocused() || !IsInteractable()) return false;
  const bool replace = allSelected;
  // Selected text is about to go, so it does not count towards the limit. If nothing passes the
  // filter, text and selection both stay.
  std::string add = Filter(utf8, replace ? 0 : CodePoints(text));
  if (add.empty()) return true;
  allSelected = false;
  if (replace) text.clear();
  text += add;
  OnValueChanged.Raise(text);
  return true;
}

void UiInputField::Backspace() {
  if (!IsFocused() || text.empty()) return;
  if (allSelected) {
    allSelected = false;
    text.clear();
    OnValueChanged.Raise(text);
    return;
  }
  // Steps back over continuation bytes to the lead byte: for the two bytes C3 A9, end goes from 2
  // to 1 and the erase starts at 0.
  size_t end = text.size();
  while (end > 0 && Continuation(static_cast<unsigned char>(text[end - 1]))) --end;
  text.erase(end > 0 ? end - 1 : 0);
  OnValueChanged.Raise(text);
}

void UiInputField::EndEdit() {
  if (!IsFocused()) return;
  allSelected = false;
  // Focus is cleared before the event, so a handler that hides the field re-enters here and
  // returns at once.
  Ui::SetFocused(nullptr);
  OnEndEdit.Raise(text);
}

void UiInputField::OnDisable() { EndEdit(); }

}  // namespace kestrin

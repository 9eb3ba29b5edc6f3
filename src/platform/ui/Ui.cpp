#include "platform/ui/Ui.h"

#include <algorithm>

#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSelectable.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiWorldLabel.h"

namespace kestrin {

namespace {
// A drag this long (screen pixels) on a scroll view scrolls instead of pressing.
constexpr float kScrollSlop = 12;

vec2 screenSize{1280, 720};

struct PointerState {
  bool active = false;
  long long id = 0;
  Handle<UiSelectable> control;
  Handle<UiScrollView> scroll;
  vec2 down{0, 0};
  vec2 last{0, 0};
  bool scrolling = false;
};
PointerState pointer;
Handle<UiInputField> focused;
Ui::WorldToScreenFn worldToScreen;

const bool hooked = [] {
  World::AddResetHook([] { Ui::Reset(); });
  return true;
}();

void Collect(SceneObject& object, std::vector<UiElement*>& out) {
  if (!object.ActiveSelf() || object.IsDestroyed()) return;
  for (UiElement* e : object.GetComponents<UiElement>())
    if (e->Visible()) out.push_back(e);
  for (Transform* child : object.GetTransform().Children()) Collect(child->Object(), out);
}

template <typename T>
T* NearestUp(SceneObject& start) {
  for (Transform* t = &start.GetTransform(); t; t = t->Parent())
    if (T* c = t->Object().GetComponent<T>()) return c;
  return nullptr;
}
}  // namespace

void Ui::SetScreenSize(int width, int height) {
  screenSize = vec2(std::max(width, 0), std::max(height, 0));
}

vec2 Ui::ScreenSize() { return screenSize; }

std::vector<UiElement*> Ui::DrawOrder() {
  std::vector<UiCanvas*> roots;
  for (UiCanvas* c : World::Get().FindObjectsOfType<UiCanvas>()) {
    Transform* parent = c->Object().GetTransform().Parent();
    bool nested = parent && NearestUp<UiCanvas>(parent->Object());
    if (!nested && c->IsActiveAndEnabled()) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(), [](UiCanvas* a, UiCanvas* b) { return a->SortOrder < b->SortOrder; });
  std::vector<UiElement*> out;
  for (UiCanvas* c : roots) Collect(c->Object(), out);
  return out;
}

std::vector<UiWorldLabel*> Ui::WorldLabels() { return World::Get().FindObjectsOfType<UiWorldLabel>(); }

UiElement* Ui::ElementAt(vec2 p) {
  auto order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if ((*it)->HitTest(p)) return *it;
  return nullptr;
}

UiSelectable* Ui::SelectableAt(vec2 p) {
  UiElement* hit = ElementAt(p);
  return hit ? NearestUp<UiSelectable>(hit->Object()) : nullptr;
}

bool Ui::PointerDown(long long id, vec2 p) {
  if (pointer.active) return false;
  UiElement* hit = ElementAt(p);
  UiSelectable* control = hit ? NearestUp<UiSelectable>(hit->Object()) : nullptr;
  UiScrollView* scroll = hit ? NearestUp<UiScrollView>(hit->Object()) : nullptr;
  if (UiInputField* f = focused.Get(); f && f != control) f->EndEdit();
  if (!control && !scroll) return false;
  pointer = PointerState{true, id, control, scroll, p, p, false};
  if (control && control->IsInteractable()) {
    control->pressed = true;
    control->PointerDown(p);
  }
  return true;
}

bool Ui::PointerMove(long long id, vec2 p) {
  if (!pointer.active || pointer.id != id) return false;
  UiSelectable* control = pointer.control.Get();
  UiScrollView* scroll = pointer.scroll.Get();
  bool sliding = control && control->pressed && dynamic_cast<UiSlider*>(control);
  if (scroll && !pointer.scrolling && !sliding && glm::length(p - pointer.down) > kScrollSlop) {
    pointer.scrolling = true;
    if (control) control->pressed = false;
  }
  if (pointer.scrolling && scroll) {
    UiCanvas* canvas = scroll->Canvas();
    float s = canvas ? canvas->Scale() : 1.0f;
    scroll->ScrollBy(-(p.y - pointer.last.y) / s);
  } else if (control && control->pressed && control->IsInteractable()) {
    control->PointerDrag(p);
  }
  pointer.last = p;
  return true;
}

bool Ui::PointerUp(long long id, vec2 p) {
  if (!pointer.active || pointer.id != id) return false;
  UiSelectable* control = pointer.control.Get();
  bool click = control && control->pressed && !pointer.scrolling && SelectableAt(p) == control;
  if (control) control->pressed = false;
  pointer = PointerState{};
  // Click re-checks that the control can still be used (it may have been hidden meanwhile).
  if (click && control->IsInteractable()) control->Click();
  return true;
}

bool Ui::OwnsPointer(long long id) { return pointer.active && pointer.id == id; }

void Ui::CancelPointer() {
  if (UiSelectable* c = pointer.control.Get()) c->pressed = false;
  pointer = PointerState{};
}

bool Ui::Scroll(vec2 p, float notches) {
  UiElement* hit = ElementAt(p);
  UiScrollView* scroll = hit ? NearestUp<UiScrollView>(hit->Object()) : nullptr;
  if (!scroll) return false;
  scroll->ScrollBy(-notches * scroll->WheelStep);
  return true;
}

bool Ui::Tap(vec2 p) {
  constexpr long long kTapPointer = -7;
  bool took = PointerDown(kTapPointer, p);
  if (took) PointerUp(kTapPointer, p);
  return took;
}

UiInputField* Ui::Focused() { return focused.Get(); }
void Ui::SetFocused(UiInputField* field) { focused = field; }

bool Ui::TextInput(const std::string& utf8) {
  UiInputField* f = focused.Get();
  return f && f->Type(utf8);
}

bool Ui::Key(UiKey key) {
  UiInputField* f = focused.Get();
  if (!f) return false;
  switch (key) {
    case UiKey::Backspace: f->Backspace(); break;
    case UiKey::Enter:
    case UiKey::Escape: f->EndEdit(); break;
  }
  return true;
}

void Ui::SetWorldToScreen(WorldToScreenFn fn) { worldToScreen = std::move(fn); }

bool Ui::WorldToScreen(vec3 world, vec2& screen) { return worldToScreen && worldToScreen(world, screen); }

void Ui::Reset() {
  CancelPointer();
  focused.Reset();
}

}  // namespace kestrin

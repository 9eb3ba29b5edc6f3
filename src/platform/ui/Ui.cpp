/*
 * Flattens the widget trees into one back-to-front list and routes pointer, wheel and keyboard
 * input through it. LayOut walks down from each root canvas, carrying scale, opacity and clip, and
 * ElementAt reads the resulting list backwards to find what a point hits. PointerDown, PointerMove
 * and PointerUp share the single `pointer` record, so a press is followed from down to up under
 * one id, while `focused` names the field that receives text. All of this state is file-wide and
 * has no lock.
 */
#include "platform/ui/Ui.h"

#include <algorithm>

#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSelectable.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiWorldLabel.h"

namespace kestrin {

namespace {
// A drag this long (screen pixels) on a scroll view scrolls instead of pressing.
constexpr float kScrollSlop = 12;

vec2 screenSize{1280, 720};

// The widgets are kept as handles and resolved again on each call, because either one may be gone
// before the pointer is released.
struct PointerState {
  bool active = false;
  long long id = 0;
  Handle<UiSelectable> control;
  Handle<UiScrollView> scroll;
  vec2 down{0, 0};
  vec2 last{0, 0};
  // Once set it stays set until release, and it rules out a click.
  bool scrolling = false;
};
PointerState pointer;
Handle<UiInputField> focused;
Ui::WorldToScreenFn worldToScreen;

const bool hooked = [] {
  World::AddResetHook([] { Ui::Reset(); });
  return true;
}();

// Passed by value down the tree, so what one subtree changes never reaches its siblings. `clip` is
// in screen pixels, unlike `parent`.
struct LayoutFrame {
  UiRect parent;  // reference pixels
  float scale = 1;
  float alpha = 1;
  bool interactable = true;
  bool blocks = true;
  UiRect clip;
};

// Panels lifted above the rest of their canvas, with the frame they are laid out in; null
// while they themselves are laid out.
struct Lifted {
  SceneObject* object;
  LayoutFrame frame;
};
std::vector<Lifted>* lifted = nullptr;

bool LiftedPanel(const SceneObject& object) {
  for (UiPanel* p : object.GetComponents<UiPanel>())
    if (p->OnTop) return true;
  return false;
}

// `row` is the rectangle a scroll view has already chosen for this object; when null, the anchors
// decide.
void LayOut(SceneObject& object, LayoutFrame f, const UiRect* row, std::vector<UiLaidOut>& out) {
  if (!object.ActiveSelf() || object.IsDestroyed()) return;
  // The frame is saved before this object's own panels are applied, so their alpha is multiplied
  // in only once, in the second pass. Scroll view rows are not lifted, since they must keep their
  // slot.
  if (lifted && !row && LiftedPanel(object)) {
    lifted->push_back({&object, f});
    return;
  }
  if (UiCanvas* canvas = object.GetComponent<UiCanvas>()) {
    if (!canvas->Enabled()) return;  // its widgets are not visible
    // A nested canvas starts again from the whole screen but keeps the inherited alpha, flags and
    // clip. At scale 1.5, a 1920 x 1080 screen gives a 1280 x 720 parent.
    f.scale = canvas->Scale();
    f.parent = UiRect{{0, 0}, Ui::ScreenSize() / f.scale};
    row = nullptr;
  }
  for (UiPanel* p : object.GetComponents<UiPanel>()) {
    // Nested groups multiply: 0.5 inside 0.5 draws at 0.25.
    f.alpha *= std::clamp(p->Alpha, 0.0f, 1.0f);
    f.interactable = f.interactable && p->Interactable;
    f.blocks = f.blocks && p->BlocksRaycasts;
  }
  UiRect childParent = f.parent;
  UiScrollView* scroll = nullptr;
  bool first = true;
  for (UiElement* e : object.GetComponents<UiElement>()) {
    UiRect r = f.parent;
    if (row) {
      r = *row;
    } else if (!dynamic_cast<UiCanvas*>(e)) {
      vec2 size = f.parent.Size();
      // In a parent 400 wide, both anchors at 0.5 with offsets -50 and 50 span 150 to 250.
      r = UiRect{f.parent.Min + e->AnchorMin * size + e->OffsetMin, f.parent.Min + e->AnchorMax * size + e->OffsetMax};
    }
    if (first) {  // children are laid out in the first widget of their parent
      childParent = r;
      scroll = dynamic_cast<UiScrollView*>(e);
      first = false;
    }
    // A disabled widget is left out of the list, yet it has already set the rectangle for its
    // children.
    if (e->Enabled())
      out.push_back(
          UiLaidOut{e, UiRect{r.Min * f.scale, r.Max * f.scale}, f.clip, f.scale, f.alpha, f.interactable, f.blocks});
  }
  LayoutFrame cf = f;
  cf.parent = childParent;
  const auto& children = object.GetTransform().Children();
  if (!scroll) {
    for (Transform* child : children) LayOut(child->Object(), cf, nullptr, out);
    return;
  }
  // The view itself was listed with the outer clip; only its children get the narrower one.
  cf.clip = f.clip.Intersect(UiRect{childParent.Min * f.scale, childParent.Max * f.scale});
  // The offset is capped here without being written back, so content that has become shorter
  // cannot leave the rows scrolled past their end.
  float y = childParent.Min.y + scroll->Padding - std::min(scroll->ScrollOffset(), scroll->MaxScroll());
  for (Transform* child : children) {
    SceneObject& o = child->Object();
    if (!o.ActiveSelf() || o.IsDestroyed()) continue;
    UiElement* e = o.GetComponent<UiElement>();
    // A child without a widget takes no row height and is laid out against the whole view.
    if (!e) {
      LayOut(o, cf, nullptr, out);
      continue;
    }
    // Only the vertical offsets count in a row; anchors are ignored. A row 40 high with spacing 8
    // puts the next one 48 lower.
    float h = std::max(0.0f, e->OffsetMax.y - e->OffsetMin.y);
    UiRect rowRect{{childParent.Min.x + scroll->Padding, y}, {childParent.Max.x - scroll->Padding, y + h}};
    LayOut(o, cf, &rowRect, out);
    y += h + scroll->RowSpacing;
  }
}

template <typename T>
T* NearestUp(SceneObject& start) {
  for (Transform* t = &start.GetTransform(); t; t = t->Parent())
    if (T* c = t->Object().GetComponent<T>()) return c;
  return nullptr;
}
}  // namespace

void Ui::SetScreenSize(int width, int height) { screenSize = vec2(std::max(width, 0), std::max(height, 0)); }

vec2 Ui::ScreenSize() { return screenSize; }

std::vector<UiLaidOut> Ui::Layout() {
  std::vector<UiCanvas*> roots;
  for (UiCanvas* c : World::Get().FindObjectsOfType<UiCanvas>()) {
    Transform* parent = c->Object().GetTransform().Parent();
    // The search starts at the parent, as a canvas would otherwise find itself. Nested canvases
    // are reached by the walk from their root, so their SortOrder has no effect here.
    bool nested = parent && NearestUp<UiCanvas>(parent->Object());
    if (!nested && c->IsActiveAndEnabled()) roots.push_back(c);
  }
  // Stable, so canvases with equal SortOrder keep the order they were found in.
  std::stable_sort(roots.begin(), roots.end(), [](UiCanvas* a, UiCanvas* b) { return a->SortOrder < b->SortOrder; });
  std::vector<UiLaidOut> out;
  UiRect screen{{0, 0}, screenSize};
  for (UiCanvas* c : roots) {
    std::vector<Lifted> above;
    lifted = &above;
    LayOut(c->Object(), LayoutFrame{screen, 1, 1, true, true, screen}, nullptr, out);
    // Clearing this first also keeps the loop below from growing `above` while iterating over it.
    lifted = nullptr;  // a lifted panel's own lifted children keep their place inside it
    for (const Lifted& l : above) LayOut(*l.object, l.frame, nullptr, out);
  }
  return out;
}

std::vector<UiElement*> Ui::DrawOrder() {
  std::vector<UiElement*> out;
  for (const UiLaidOut& l : Layout()) out.push_back(l.Element);
  return out;
}

std::vector<UiWorldLabel*> Ui::WorldLabels() { return World::Get().FindObjectsOfType<UiWorldLabel>(); }

// Interactable is not tested, so an unusable widget still covers what lies behind it. The clip
// test keeps rows scrolled out of view from being hit.
UiElement* Ui::ElementAt(vec2 p) {
  auto order = Layout();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (it->BlocksRaycasts && it->Element->TakesHits() && it->Rect.Contains(p) && it->Clip.Contains(p))
      return it->Element;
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
  // A press anywhere but on the focused field ends its edit, even one the UI does not take.
  if (UiInputField* f = focused.Get(); f && f != control) f->EndEdit();
  if (!control && !scroll) return false;
  pointer = PointerState{true, id, control, scroll, p, p, false};
  // A control that cannot be used still takes the pointer, but without `pressed` its release will
  // not click.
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
  // A pressed slider keeps the drag, even inside a scroll view.
  bool sliding = control && control->pressed && dynamic_cast<UiSlider*>(control);
  // A move of (5, 12) from the press point is 13 long and starts scrolling.
  if (scroll && !pointer.scrolling && !sliding && glm::length(p - pointer.down) > kScrollSlop) {
    pointer.scrolling = true;
    if (control) control->pressed = false;
  }
  if (pointer.scrolling && scroll) {
    UiCanvas* canvas = scroll->Canvas();
    float s = canvas ? canvas->Scale() : 1.0f;
    // Converted to reference pixels: moving up 30 screen pixels at scale 1.5 scrolls by 20.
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
  // The release must land on the same control, so sliding off before letting go gives no click.
  bool click = control && control->pressed && !pointer.scrolling && SelectableAt(p) == control;
  if (control) control->pressed = false;
  // Cleared before Click, so its handler already finds the pointer free.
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

// The nearest scroll view takes the wheel even if it cannot move further; outer views are not
// tried.
bool Ui::Scroll(vec2 p, float notches) {
  UiElement* hit = ElementAt(p);
  UiScrollView* scroll = hit ? NearestUp<UiScrollView>(hit->Object()) : nullptr;
  if (!scroll) return false;
  scroll->ScrollBy(-notches * scroll->WheelStep);
  return true;
}

// True means the press was taken, not that a click fired. It fails while another pointer is
// active.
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

// While a field has focus, the key counts as used.
bool Ui::Key(UiKey key) {
  UiInputField* f = focused.Get();
  if (!f) return false;
  switch (key) {
    case UiKey::Backspace:
      f->Backspace();
      break;
    case UiKey::Enter:
    case UiKey::Escape:
      f->EndEdit();
      break;
  }
  return true;
}

void Ui::SetWorldToScreen(WorldToScreenFn fn) { worldToScreen = std::move(fn); }

// Without a projection it returns false and leaves `screen` untouched.
bool Ui::WorldToScreen(vec3 world, vec2& screen) { return worldToScreen && worldToScreen(world, screen); }

void Ui::Reset() {
  CancelPointer();
  focused.Reset();
}

}  // namespace kestrin

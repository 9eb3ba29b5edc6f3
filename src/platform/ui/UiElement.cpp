/*
 * Works out one widget's rectangle, clip, visibility and group state by walking up its ancestors.
 * CanvasRect recurses through ParentElement until it meets a canvas, and ScreenRect scales the
 * result to screen pixels. Nothing is cached, so a change to an anchor or offset shows in the next
 * call. Ui::Layout computes the same values from the top down, so a change to the layout rules has
 * to be made in both places.
 */
#include "platform/ui/UiElement.h"

#include <algorithm>

#include "platform/SceneObject.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiScrollView.h"

namespace kestrin {

namespace {
// Calls fn on every component of type T on this object and its ancestors, nearest first.
template <typename T, typename Fn>
void ForEachUp(const SceneObject& start, Fn fn) {
  for (const Transform* t = &start.GetTransform(); t; t = t->Parent())
    for (T* c : t->Object().GetComponents<T>()) fn(*c);
}
}  // namespace

UiRect UiRect::Intersect(const UiRect& o) const {
  // Rectangles that do not overlap would give Max below Min: spans 0 to 10 and 20 to 30 give 20 to
  // 10, which the next line turns into an empty 20 to 20.
  UiRect r{glm::max(Min, o.Min), glm::min(Max, o.Max)};
  r.Max = glm::max(r.Max, r.Min);
  return r;
}

UiElement& UiElement::Stretch(float margin) {
  AnchorMin = {0, 0};
  AnchorMax = {1, 1};
  OffsetMin = {margin, margin};
  // Offsets point right and down, so the far edges need negative ones: margin 10 in a parent 400
  // wide spans 10 to 390.
  OffsetMax = {-margin, -margin};
  return *this;
}

// With the anchor as pivot, anchor {1, 1} puts the box's bottom right corner in the parent's.
UiElement& UiElement::Place(vec2 anchor, vec2 size, vec2 offset) { return Place(anchor, size, offset, anchor); }

UiElement& UiElement::Place(vec2 anchor, vec2 size, vec2 offset, vec2 pivot) {
  // Equal anchors make the size independent of the parent. Size 100 with pivot 1 and offset -10
  // gives horizontal offsets -110 and -10.
  AnchorMin = AnchorMax = anchor;
  OffsetMin = offset - pivot * size;
  OffsetMax = OffsetMin + size;
  return *this;
}

UiCanvas* UiElement::Canvas() const {
  UiCanvas* found = nullptr;
  for (const Transform* t = &Object().GetTransform(); t && !found; t = t->Parent())
    found = t->Object().GetComponent<UiCanvas>();
  return found;
}

UiElement* UiElement::ParentElement() const {
  // Starts one object up, so widgets sharing an object are laid out in the same parent rectangle,
  // not in each other.
  for (const Transform* t = Object().GetTransform().Parent(); t; t = t->Parent())
    if (auto* e = t->Object().GetComponent<UiElement>()) return e;
  return nullptr;
}

UiRect UiElement::ChildCanvasRect(const UiElement&) const { return CanvasRect(); }

UiRect UiElement::CanvasRect() const {
  // A canvas fills the screen whatever its own anchors say.
  if (auto* canvas = dynamic_cast<const UiCanvas*>(this)) {
    float s = canvas->Scale();
    return UiRect{{0, 0}, Ui::ScreenSize() / s};
  }
  UiRect parent{{0, 0}, Ui::ScreenSize()};
  if (UiElement* p = ParentElement()) {
    parent = p->ChildCanvasRect(*this);
    if (dynamic_cast<UiScrollView*>(p)) return parent;  // rows are placed whole by their view
  }
  vec2 size = parent.Size();
  return UiRect{parent.Min + AnchorMin * size + OffsetMin, parent.Min + AnchorMax * size + OffsetMax};
}

UiRect UiElement::ScreenRect() const {
  UiRect r = CanvasRect();
  UiCanvas* canvas = Canvas();
  float s = canvas ? canvas->Scale() : 1.0f;
  return UiRect{r.Min * s, r.Max * s};
}

void UiElement::MoveCenterTo(vec2 screenPoint) {
  UiCanvas* canvas = Canvas();
  float s = canvas ? canvas->Scale() : 1.0f;
  // At scale 2, screen point (400, 200) is (200, 100) in reference pixels; a centre at (150, 100)
  // then moves 50 right.
  vec2 delta = screenPoint / s - CanvasRect().Center();
  OffsetMin += delta;
  OffsetMax += delta;
}

UiRect UiElement::ClipRect() const {
  UiRect clip{{0, 0}, Ui::ScreenSize()};
  // Begins at the parent, so a scroll view does not clip itself; nested views narrow the clip
  // further.
  for (const Transform* t = Object().GetTransform().Parent(); t; t = t->Parent())
    if (auto* scroll = t->Object().GetComponent<UiScrollView>()) clip = clip.Intersect(scroll->ScreenRect());
  return clip;
}

bool UiElement::Visible() const {
  if (!IsActiveAndEnabled()) return false;
  UiCanvas* canvas = Canvas();
  return canvas && canvas->IsActiveAndEnabled();
}

float UiElement::GroupAlpha() const {
  float alpha = 1;
  // The walk does not stop at a canvas, so a panel above a nested canvas still fades its widgets.
  ForEachUp<UiPanel>(Object(), [&](const UiPanel& p) { alpha *= std::clamp(p.Alpha, 0.0f, 1.0f); });
  return alpha;
}

bool UiElement::GroupInteractable() const {
  bool ok = true;
  ForEachUp<UiPanel>(Object(), [&](const UiPanel& p) { ok = ok && p.Interactable; });
  return ok;
}

bool UiElement::GroupBlocksRaycasts() const {
  bool ok = true;
  ForEachUp<UiPanel>(Object(), [&](const UiPanel& p) { ok = ok && p.BlocksRaycasts; });
  return ok;
}

// Says nothing about widgets drawn in front; Ui::ElementAt settles that.
bool UiElement::HitTest(vec2 p) const {
  return TakesHits() && Visible() && ScreenRect().Contains(p) && ClipRect().Contains(p) && GroupBlocksRaycasts();
}

}  // namespace kestrin

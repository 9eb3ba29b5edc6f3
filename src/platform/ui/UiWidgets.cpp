// The small widgets: canvas scaling, panel hits, buttons, sliders, toggles, scroll views and
// world labels.
#include <algorithm>
#include <cmath>

#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSelectable.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiToggle.h"
#include "platform/ui/UiWorldLabel.h"

namespace kestrin {

// Match blends the width and height ratios as logarithms, so doubling one and halving the other
// cancel out. A screen twice the reference width and half its height scales by 1 at Match 0.5,
// where a plain average would give 1.25.
float UiCanvas::Scale() const {
  vec2 screen = Ui::ScreenSize();
  // A zero size would divide by zero or take the logarithm of zero, so an unsized screen or
  // reference counts as unscaled.
  if (screen.x <= 0 || screen.y <= 0 || ReferenceWidth <= 0 || ReferenceHeight <= 0) return 1;
  float m = std::clamp(Match, 0.0f, 1.0f);
  float logW = std::log(screen.x / ReferenceWidth);
  float logH = std::log(screen.y / ReferenceHeight);
  const float blended = std::exp(logW + (logH - logW) * m);
  if (!FitReference) return blended;
  // Capping at the smaller ratio keeps the whole reference area on the screen; the example above
  // drops from 1 to 0.5.
  return std::min({blended, screen.x / ReferenceWidth, screen.y / ReferenceHeight});
}

bool UiSelectable::IsInteractable() const { return Interactable && Visible() && GroupInteractable(); }

bool UiButton::Press() {
  if (!IsInteractable()) return false;
  OnClick.Raise();
  return true;
}

// Min may lie above Max, so the ends are sorted before std::clamp, which needs them in order. NaN
// would pass through the clamp and becomes the lower end.
float UiSlider::Clamped(float v) const {
  float lo = std::min(Min, Max), hi = std::max(Min, Max);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (WholeNumbers) v = std::round(v);
  // Rounding can leave a range with fractional ends: with 0.4 to 2.4, 0.4 rounds to 0 and is
  // brought back to 0.4.
  return std::clamp(v, lo, hi);
}

void UiSlider::SetValue(float v) {
  float before = Value();
  value = Clamped(v);
  if (value != before) OnValueChanged.Raise(value);
}

void UiSlider::SetValueWithoutNotify(float v) { value = Clamped(v); }

float UiSlider::Normalized() const { return Max == Min ? 0.0f : (Value() - Min) / (Max - Min); }

// Going through SetValue applies the whole-number rounding too: 0.26 of 0 to 10 stores 3.
void UiSlider::SetNormalized(float t) { SetValue(Min + std::clamp(t, 0.0f, 1.0f) * (Max - Min)); }

bool UiSlider::MoveTo(float v) {
  if (!IsInteractable() || !Draggable) return false;
  SetValue(v);
  return true;
}

void UiSlider::PointerDown(vec2 p) { PointerDrag(p); }

void UiSlider::PointerDrag(vec2 p) {
  if (!Draggable) return;
  UiRect r = ScreenRect();
  // The knob's centre stops half a thickness short of both ends. On a 220 by 20 bar, a press 60
  // from the left gives (60 - 10) / 200 = 0.25.
  float knob = (Vertical ? r.Width() : r.Height()) * 0.5f;
  float span = (Vertical ? r.Height() : r.Width()) - 2 * knob;
  float along = Vertical ? r.Max.y - knob - p.y : p.x - r.Min.x - knob;
  SetNormalized(span > 0 ? along / span : 0.0f);
}

vec2 UiSlider::HandlePosition() const {
  UiRect r = ScreenRect();
  float t = Normalized();
  if (Vertical) {
    float knob = r.Width() * 0.5f;
    return vec2(r.Center().x, r.Max.y - knob - t * std::max(0.0f, r.Height() - 2 * knob));
  }
  float knob = r.Height() * 0.5f;
  return vec2(r.Min.x + knob + t * std::max(0.0f, r.Width() - 2 * knob), r.Center().y);
}

void UiToggle::SetIsOnWithoutNotify(bool value) { on = value; }

// The flag changes before the group is visited, and the nested calls pass false, so they never
// start a group loop of their own. The others therefore report being off before this toggle
// reports being on.
void UiToggle::SetIsOn(bool value) {
  if (value == on) return;
  on = value;
  if (on && Group) {
    for (UiToggle* other : World::Get().FindObjectsOfType<UiToggle>(true))
      if (other != this && other->Group == Group && other->IsOn()) other->SetIsOn(false);
  }
  OnValueChanged.Raise(on);
}

bool UiToggle::Press() {
  if (!IsInteractable()) return false;
  if (on && Group && !Group->AllowSwitchOff) return true;  // the group keeps one on
  SetIsOn(!on);
  return true;
}

namespace {
float RowHeight(const UiElement& e) { return std::max(0.0f, e.OffsetMax.y - e.OffsetMin.y); }

// Measuring and placing both walk the rows through here, so they skip the same children and agree
// on the layout.
template <typename Fn>
void ForEachRow(const UiScrollView& view, Fn fn) {
  for (Transform* child : view.Object().GetTransform().Children()) {
    SceneObject& o = child->Object();
    if (!o.ActiveSelf() || o.IsDestroyed()) continue;
    if (auto* e = o.GetComponent<UiElement>()) fn(*e);
  }
}
}  // namespace

// Spacing counts only between rows: three rows of 40 with padding 10 and spacing 5 make 20 + 120 +
// 10 = 150.
float UiScrollView::ContentHeight() const {
  float h = 2 * Padding;
  int rows = 0;
  ForEachRow(*this, [&](const UiElement& e) {
    h += RowHeight(e);
    ++rows;
  });
  if (rows > 1) h += RowSpacing * (rows - 1);
  return h;
}

float UiScrollView::MaxScroll() const { return std::max(0.0f, ContentHeight() - CanvasRect().Height()); }

void UiScrollView::SetScrollOffset(float value) {
  if (std::isnan(value)) value = 0;
  offset = std::clamp(value, 0.0f, MaxScroll());
}

UiRect UiScrollView::ChildCanvasRect(const UiElement& child) const {
  UiRect view = CanvasRect();
  float y = view.Min.y + Padding - ScrollOffset();
  UiRect found{{view.Min.x + Padding, y}, {view.Max.x - Padding, y}};
  bool done = false;
  // The walk has no early exit, so the flag turns the remaining rows into no-ops. A child that is
  // not a row keeps the zero-height strip at the top.
  ForEachRow(*this, [&](const UiElement& e) {
    if (done) return;
    float h = RowHeight(e);
    if (&e.Object() == &child.Object()) {
      found = UiRect{{view.Min.x + Padding, y}, {view.Max.x - Padding, y + h}};
      done = true;
    }
    y += h + RowSpacing;
  });
  return found;
}

bool UiWorldLabel::ScreenPosition(vec2& out) const {
  if (!IsActiveAndEnabled()) return false;
  const Transform* t = Target ? Target.Get() : &GetTransform();
  return Ui::WorldToScreen(t->Position() + WorldOffset, out);
}

}  // namespace kestrin

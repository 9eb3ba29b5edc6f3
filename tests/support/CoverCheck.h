#pragma once
// Whether a panel that opens over a screen covers it as a player sees it, from the laid-out
// widgets the drawer paints in order: what the panel overlaps of the screen beneath is either
// hidden whole under it, or the panel's own backdrop, or shaded by a dim; nothing of another
// panel is drawn over it; and its own controls lie on the screen, none over another.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiScript.h"
#include "platform/ui/UiSelectable.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiToggle.h"

namespace kestrin::testing {

inline bool Within(const UiRect& inner, const UiRect& outer) {
  constexpr float e = 0.5f;
  return inner.Min.x >= outer.Min.x - e && inner.Min.y >= outer.Min.y - e && inner.Max.x <= outer.Max.x + e &&
         inner.Max.y <= outer.Max.y + e;
}
inline bool Overlap(const UiRect& a, const UiRect& b) {
  constexpr float e = 0.5f;
  return a.Min.x < b.Max.x - e && b.Min.x < a.Max.x - e && a.Min.y < b.Max.y - e && b.Min.y < a.Max.y - e;
}
// What the widget paints over its rectangle: its fill's opacity (0 for texts and containers:
// a text's box is wider than its letters, so texts are judged by the box they sit in).
inline float FillAlpha(const UiLaidOut& l) {
  float a = 0;
  if (auto* p = dynamic_cast<UiPanel*>(l.Element)) a = p->Color.a;
  else if (auto* i = dynamic_cast<UiImage*>(l.Element)) a = i->Color.a;
  else if (auto* b = dynamic_cast<UiButton*>(l.Element)) a = b->Color.a;
  else if (dynamic_cast<UiSlider*>(l.Element) || dynamic_cast<UiToggle*>(l.Element) ||
           dynamic_cast<UiInputField*>(l.Element))
    a = 1;
  return std::clamp(a, 0.0f, 1.0f) * l.Alpha;
}
inline bool Inside(const UiElement& e, const SceneObject& root) {
  for (const Transform* t = &e.Object().GetTransform(); t; t = t->Parent())
    if (&t->Object() == &root) return true;
  return false;
}

// The faults of `cover` (a widget on screen) over what is drawn with it; empty when none.
inline std::vector<std::string> CoverFaults(const UiElement& cover) {
  std::vector<std::string> faults;
  const std::vector<UiLaidOut> laid = Ui::Layout();
  const auto self = std::find_if(laid.begin(), laid.end(), [&](const UiLaidOut& l) { return l.Element == &cover; });
  if (self == laid.end()) return {UiScript::PathOf(cover) + " is not on screen"};
  const size_t at = static_cast<size_t>(self - laid.begin());
  const UiRect r = self->Rect.Intersect(self->Clip);
  const SceneObject& root = cover.Object();
  auto name = [](const UiLaidOut& l) { return UiScript::PathOf(*l.Element); };
  auto ancestor = [&](const UiLaidOut& l) { return Inside(cover, l.Element->Object()); };

  // Painted opaquely across its whole rectangle by itself or a backdrop of its own.
  bool opaque = false;
  for (size_t i = at; i < laid.size(); ++i)
    if (Inside(*laid[i].Element, root) && Within(r, laid[i].Rect) && FillAlpha(laid[i]) >= 0.999f) opaque = true;
  if (!opaque) faults.push_back(UiScript::PathOf(cover) + " lets what is beneath show through");

  for (size_t i = 0; i < laid.size(); ++i) {
    const UiLaidOut& w = laid[i];
    if (Inside(*w.Element, root) || ancestor(w) || FillAlpha(w) <= 0.01f) continue;
    const UiRect wr = w.Rect.Intersect(w.Clip);
    if (!Overlap(wr, r)) continue;
    if (i > at) {
      faults.push_back(name(w) + " is drawn over it");
      continue;
    }
    if (Within(wr, r) || Within(r, wr)) continue;  // hidden whole, or the page it lies on
    // Cut by its edge: fine only under a dim drawn after it that spans it.
    bool shaded = false;
    for (size_t j = i + 1; j < laid.size() && !shaded; ++j) {
      const UiLaidOut& s = laid[j];
      if (j > at && !Inside(*s.Element, root)) continue;  // only what lies between, or the cover's own
      shaded = Within(wr, s.Rect) && FillAlpha(s) >= 0.5f;
    }
    if (!shaded) faults.push_back(name(w) + " peeks out from under its edge");
  }

  // Its controls side by side, none over another (a control inside another is its part).
  std::vector<const UiLaidOut*> controls;
  for (size_t i = at; i < laid.size(); ++i)
    if (Inside(*laid[i].Element, root) && dynamic_cast<UiSelectable*>(laid[i].Element)) controls.push_back(&laid[i]);
  const UiRect screen{{0, 0}, Ui::ScreenSize()};
  for (const UiLaidOut* c : controls)
    if (!Within(c->Rect, screen)) faults.push_back(UiScript::PathOf(*c->Element) + " runs off the screen");
  for (size_t a = 0; a < controls.size(); ++a)
    for (size_t b = a + 1; b < controls.size(); ++b) {
      const UiElement& x = *controls[a]->Element;
      const UiElement& y = *controls[b]->Element;
      if (Inside(x, y.Object()) || Inside(y, x.Object())) continue;
      if (Overlap(controls[a]->Rect.Intersect(controls[a]->Clip), controls[b]->Rect.Intersect(controls[b]->Clip)))
        faults.push_back(UiScript::PathOf(x) + " overlaps " + UiScript::PathOf(y));
    }
  return faults;
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

}  // namespace kestrin::testing

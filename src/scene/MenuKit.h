#pragma once
// The play menu's widget makers and colours, shared by the pages that open from it (the game
// setup, My Courses and the course maker), so they look and measure alike.
#include <functional>
#include <string>
#include <utility>

#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiText.h"

namespace kestrin::menukit {

// Sized for a thumb on a phone held sideways: the reference screen is 1280 x 720 and no
// control is less than 80 reference pixels tall.
constexpr float kRowHeight = 88;
constexpr float kFont = 30;
const vec4 kCard{0.07f, 0.09f, 0.11f, 0.9f};
const vec4 kDim{0, 0, 0, 0.55f};
const vec4 kModalCard{0.08f, 0.1f, 0.12f, 1};
const vec4 kClear{0, 0, 0, 0};
const vec4 kPlayGreen{0.16f, 0.62f, 0.32f, 1};
const vec4 kMuted{0.75f, 0.78f, 0.8f, 1};

struct Kit {
  World& world;
  UiAlign textAlign = UiAlign::Center;  // where a text sits in its box unless told

  SceneObject* Object(const std::string& name, SceneObject* parent) {
    return world.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  }

  UiPanel* Panel(const std::string& name, SceneObject* parent, vec2 anchor, vec2 size, vec2 offset, vec2 pivot,
                 vec4 color = kCard) {
    auto* p = Object(name, parent)->AddComponent<UiPanel>();
    p->Place(anchor, size, offset, pivot);
    p->Color = color;
    return p;
  }

  // A clear box that only groups its children.
  UiPanel* Group(const std::string& name, SceneObject* parent, vec2 anchor, vec2 size, vec2 offset, vec2 pivot) {
    return Panel(name, parent, anchor, size, offset, pivot, kClear);
  }

  UiText* Text(const std::string& name, SceneObject* parent, const std::string& value, float font, vec2 anchor,
               vec2 size, vec2 offset, vec2 pivot) {
    return Text(name, parent, value, font, anchor, size, offset, pivot, textAlign);
  }
  UiText* Text(const std::string& name, SceneObject* parent, const std::string& value, float font, vec2 anchor,
               vec2 size, vec2 offset, vec2 pivot, UiAlign align) {
    auto* t = Object(name, parent)->AddComponent<UiText>();
    t->Place(anchor, size, offset, pivot);
    t->Value = value;
    t->FontSize = font;
    t->Horizontal = align;
    return t;
  }

  UiButton* Button(const std::string& name, SceneObject* parent, const std::string& label, vec2 anchor, vec2 size,
                   vec2 offset, vec2 pivot, std::function<void()> onClick, float font = kFont) {
    auto* b = Object(name, parent)->AddComponent<UiButton>();
    b->Place(anchor, size, offset, pivot);
    b->Label = label;
    b->FontSize = font;
    b->OnClick.Add(std::move(onClick));
    return b;
  }
};

}  // namespace kestrin::menukit

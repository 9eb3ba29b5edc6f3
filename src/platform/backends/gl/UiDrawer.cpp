/*
 * Draws the interface and the world labels as shapes and text in Dear ImGui's background draw
 * list, using none of its widgets. Init or InitHeadless creates the one shared context with its
 * fonts. Draw and BuildFrame both go through BuildLists, which lays out the frame and records the
 * world labels first and the elements over them; Draw then renders the lists with OpenGL, while
 * BuildFrame measures them. All state is file-level, so there is one interface per process, and
 * drawing before initialisation does nothing. Shutdown needs the GL context still current if Init
 * started the GL side.
 */
#include "platform/ui/UiDrawer.h"

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiToggle.h"
#include "platform/ui/UiWorldLabel.h"
#include "platform/render/Camera.h"
#include "platform/Transform.h"

namespace kestrin {

namespace {
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// Glyphs are rasterised large once and scaled down, so text stays crisp at phone sizes.
constexpr float kAtlasSize = 48;

// Null means not initialised, and the functions below test it for that.
ImGuiContext* context = nullptr;
// Both fonts belong to the context's atlas and go with it. After LoadFonts, bold may be the same
// font as regular.
ImFont* regular = nullptr;
ImFont* bold = nullptr;
// True only while the OpenGL backend runs. Textures are uploaded and lists rendered only then.
bool withGl = false;
std::string fontPath;

// GPU copies of the textures images show, dropped once their texture is gone.
struct UiTexture {
  // Weak, so the cache does not keep a texture alive. It also tells a live texture from another
  // one that was later created at the same address.
  std::weak_ptr<const Texture> source;
  GLuint id = 0;
  uint64_t version = 0;
};
std::map<const Texture*, UiTexture> uiTextures;

// Finds the GPU copy by the texture's address and returns its GL name. The pixels are sent on
// first use and again when the version changes, under the same name; an unchanged texture costs
// one map lookup.
GLuint UploadedTexture(const std::shared_ptr<const Texture>& t) {
  UiTexture& g = uiTextures[t.get()];
  if (g.source.lock() != t) {  // a new texture at an old address
    if (g.id) glDeleteTextures(1, &g.id);
    g = UiTexture{t, 0, 0};
  }
  if (!g.id || g.version != t->Version()) {
    if (!g.id) glGenTextures(1, &g.id);
    auto rgba = t->ToRgba8(true);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.version = t->Version();
  }
  return g.id;
}

// Draw runs this before it builds the lists, so no texture already recorded for the frame is
// deleted. It makes GL calls and needs the context current.
void DropUnusedTextures() {
  for (auto it = uiTextures.begin(); it != uiTextures.end();) {
    if (it->second.source.expired()) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      it = uiTextures.erase(it);
    } else {
      ++it;
    }
  }
}

ImU32 Col(vec4 c, float alpha) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}
ImVec2 V(vec2 v) { return ImVec2(v.x, v.y); }

// Default scale for things outside any canvas (world labels): the reference layout's.
float ReferenceScale() {
  // The scale is the geometric mean of the two ratios to 1280 by 720. A 2560 by 1440 screen gives
  // 2, and 1280 by 1440 gives about 1.41. Before a size is known it is 1.
  vec2 s = Ui::ScreenSize();
  if (s.x <= 0 || s.y <= 0) return 1;
  return std::sqrt((s.x / 1280.0f) * (s.y / 720.0f));
}

// Returns true even without the DejaVu files, because the built-in font takes their place. The
// glyph ranges are static since ImGui keeps the pointer until the atlas is built, after this
// function has returned.
bool LoadFonts(ImGuiIO& io) {
  ImFontConfig config;
  config.OversampleH = 2;
  config.OversampleV = 1;
  std::string regularPath = std::string(kFontDir) + "DejaVuSans.ttf";
  std::string boldPath = std::string(kFontDir) + "DejaVuSans-Bold.ttf";
  // Latin, Greek and Cyrillic (player names), dashes and quotes, the euro sign, arrows.
  static const ImWchar ranges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2010,
                                   0x2027, 0x20AC, 0x20AC, 0x2190, 0x2193, 0};
  if (std::filesystem::exists(regularPath)) {
    regular = io.Fonts->AddFontFromFileTTF(regularPath.c_str(), kAtlasSize, &config, ranges);
    if (std::filesystem::exists(boldPath))
      bold = io.Fonts->AddFontFromFileTTF(boldPath.c_str(), kAtlasSize, &config, ranges);
  }
  if (!regular) {
    Log::Warning("UI: DejaVu Sans not found in " + std::string(kFontDir) +
                 " (install fonts-dejavu-core); using the built-in font.");
    ImFontConfig fallback;
    fallback.SizePixels = 26;
    regular = io.Fonts->AddFontDefault(&fallback);
    fontPath.clear();
  } else {
    fontPath = regularPath;
  }
  // Text code uses bold without a null check, so a missing bold file falls back to the regular
  // face.
  if (!bold) bold = regular;
  return true;
}

// A second call keeps the existing context and its fonts, which lets Init follow InitHeadless.
bool CreateContext() {
  if (context) return true;
  IMGUI_CHECKVERSION();
  context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the UI keeps no window layout on disk
  io.LogFilename = nullptr;
  return LoadFonts(io);
}

// One line of text as a range inside the caller's string, with end one past its last byte. The
// string must outlive the span and stay unchanged.
struct LineSpan {
  const char* begin;
  const char* end;
  float width;
};

// Splits at line feeds and, when wrapping, at word boundaries that fit `wrapWidth`.
std::vector<LineSpan> Lines(ImFont* font, float size, const std::string& text, float wrapWidth) {
  std::vector<LineSpan> out;
  float scale = size / font->FontSize;
  const char* s = text.c_str();
  const char* end = s + text.size();
  // Running up to and including end gives an empty text one empty line, and a text ending in a
  // line feed a last empty line: "a\n" yields "a" and "".
  while (s <= end) {
    const char* nl = std::find(s, end, '\n');
    const char* line = s;
    // Runs at least once per line feed section, so blank lines keep their height.
    while (true) {
      const char* cut = nl;
      if (wrapWidth > 0 && line < nl) {
        cut = font->CalcWordWrapPositionA(scale, line, nl, wrapWidth);
        if (cut == line) {  // a glyph wider than the box still advances, whole
          // In UTF-8 the bytes after the first of a character have the form 10xxxxxx. For the
          // bytes C3 A9 the cut moves past A9 too, and the character is not split.
          cut = line + 1;
          while (cut < nl && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80) ++cut;
        }
        if (cut > nl) cut = nl;
      }
      float w = font->CalcTextSizeA(size, FLT_MAX, 0, line, cut).x;
      out.push_back({line, cut, w});
      // Spaces at the break are skipped, so a wrapped line begins with its next word.
      line = cut;
      while (line < nl && *line == ' ') ++line;
      if (line >= nl) break;
    }
    if (nl == end) break;
    s = nl + 1;
  }
  return out;
}

void DrawTextBox(ImDrawList* dl, ImFont* font, float size, const std::string& text, UiRect box, vec4 color, float alpha,
                 UiAlign h, UiAlign v, bool wrap) {
  if (text.empty() || size <= 0) return;
  auto lines = Lines(font, size, text, wrap ? box.Width() : 0);
  // Lines stand 1.15 font sizes apart. Three lines at size 20 take 23 each, 69 in all, and each is
  // set 1.5 down to sit in the middle of its strip.
  float lineHeight = size * 1.15f;
  float total = lineHeight * lines.size();
  float y = box.Min.y;
  // Text taller than its box is not cut here: centred text runs over equally at top and bottom,
  // and the clip rectangle of the caller decides what shows.
  if (v == UiAlign::Center) y = box.Center().y - total * 0.5f;
  if (v == UiAlign::End) y = box.Max.y - total;
  ImU32 col = Col(color, alpha);
  for (auto& line : lines) {
    float x = box.Min.x;
    if (h == UiAlign::Center) x = box.Center().x - line.width * 0.5f;
    if (h == UiAlign::End) x = box.Max.x - line.width;
    // Positions are rounded to whole pixels, which keeps small text sharp.
    dl->AddText(font, size, ImVec2(std::round(x), std::round(y + (lineHeight - size) * 0.5f)), col, line.begin,
                line.end);
    y += lineHeight;
  }
}

void DrawCheck(ImDrawList* dl, UiRect box, ImU32 col, float thickness) {
  // The tick runs from the left middle down to its low point and up to the right, in fractions of
  // the box with y growing downwards.
  ImVec2 pts[3] = {ImVec2(box.Min.x + box.Width() * 0.22f, box.Min.y + box.Height() * 0.52f),
                   ImVec2(box.Min.x + box.Width() * 0.42f, box.Min.y + box.Height() * 0.72f),
                   ImVec2(box.Min.x + box.Width() * 0.78f, box.Min.y + box.Height() * 0.30f)};
  dl->AddPolyline(pts, 3, col, 0, thickness);
}

// Draws one element from its laid-out rectangle, clip, opacity and scale. Sizes kept on the
// element, such as font size and corner radius, are in layout units and are multiplied by the
// scale here, while the rectangle is already in pixels.
void DrawElement(ImDrawList* dl, const UiLaidOut& laid) {
  UiElement* e = laid.Element;
  UiRect r = laid.Rect;
  UiRect clip = laid.Clip;
  if (clip.Width() <= 0 || clip.Height() <= 0) return;
  float alpha = laid.Alpha;
  if (alpha <= 0) return;
  float s = laid.Scale;
  // A control counts as usable when both its own flag and the one worked out by the layout allow
  // it.
  auto usable = [&](const UiSelectable& c) { return c.Interactable && laid.Interactable; };
  // The pop at the end of the function matches this push, so no branch between them may return
  // early.
  dl->PushClipRect(V(clip.Min), V(clip.Max), true);
  // The first cast that fits wins. A type derived from another one listed here would have to be
  // tested before its base.
  if (auto* panel = dynamic_cast<UiPanel*>(e)) {
    if (panel->Color.a > 0) dl->AddRectFilled(V(r.Min), V(r.Max), Col(panel->Color, alpha), panel->CornerRadius * s);
  } else if (auto* image = dynamic_cast<UiImage*>(e)) {
    ImU32 col = Col(image->Color, alpha);
    float fill = std::clamp(image->FillAmount, 0.0f, 1.0f);
    ImVec2 uvMin(0, 0), uvMax(1, 1);
    // A partly filled image is cut and not squashed, by shrinking the rectangle and its texture
    // range together. A vertical fill of 0.25 on a height of 100 keeps the bottom 25 pixels and
    // starts the texture at 0.75; a horizontal fill keeps the left part.
    if (image->FillVertical) {
      r.Min.y = r.Max.y - r.Height() * fill;
      uvMin.y = 1 - fill;
    } else {
      r.Max.x = r.Min.x + r.Width() * fill;
      uvMax.x = fill;
    }
    // A texture id set on the image goes before its Image. Without GL there is nothing to upload
    // to, so the image falls through to the plain circle or rectangle.
    uint64_t textureId = image->TextureId;
    if (!textureId && image->Image && withGl) textureId = UploadedTexture(image->Image);
    if (fill <= 0) {
      // nothing of it shows
    } else if (textureId) {
      dl->AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(textureId)), V(r.Min), V(r.Max), uvMin,
                          uvMax, col, image->CornerRadius * s);
    } else if (image->Circle) {
      dl->AddCircleFilled(V(r.Center()), std::min(r.Width(), r.Height()) * 0.5f, col, 48);
    } else {
      dl->AddRectFilled(V(r.Min), V(r.Max), col, image->CornerRadius * s);
    }
  } else if (auto* text = dynamic_cast<UiText*>(e)) {
    // The shadow is recorded before the text so that it lies beneath, and it is shifted by at
    // least one pixel to stay visible at small scales.
    if (text->Shadow.a > 0) {
      const float off = std::max(1.0f, 1.5f * s);
      UiRect below{r.Min + vec2(off, off), r.Max + vec2(off, off)};
      DrawTextBox(dl, text->Bold ? bold : regular, text->FontSize * s, text->Value, below, text->Shadow, alpha,
                  text->Horizontal, text->Vertical, text->Wrap);
    }
    DrawTextBox(dl, text->Bold ? bold : regular, text->FontSize * s, text->Value, r, text->Color, alpha,
                text->Horizontal, text->Vertical, text->Wrap);
  } else if (auto* button = dynamic_cast<UiButton*>(e)) {
    bool canUse = usable(*button);
    // Disabled is tested before pressed, so a button switched off while held shows its disabled
    // colour.
    vec4 c = !canUse ? button->DisabledColor : button->Pressed() ? button->PressedColor : button->Color;
    dl->AddRectFilled(V(r.Min), V(r.Max), Col(c, alpha), button->CornerRadius * s);
    vec4 label = button->LabelColor;
    if (!canUse) label.a *= 0.6f;
    DrawTextBox(dl, bold, button->FontSize * s, button->Label, r, label, alpha, UiAlign::Center, UiAlign::Center, true);
  } else if (auto* slider = dynamic_cast<UiSlider*>(e)) {
    bool vertical = slider->Vertical;
    float across = vertical ? r.Width() : r.Height();
    float along = vertical ? r.Height() : r.Width();
    // Half the thickness is kept free at both ends so the knob stays inside. For a slider 200 long
    // and 20 thick, k is 10 and a value of 0.5 puts the knob at 10 + 0.5 * 180 = 100.
    float k = across * 0.5f;
    float track = std::max(4.0f, across * 0.3f);
    float t = slider->Normalized();
    // A slider that cannot be dragged serves as a display, so it keeps full strength even when it
    // is not usable.
    float dim = usable(*slider) || !slider->Draggable ? 1.0f : 0.5f;
    ImU32 trackCol = Col(slider->TrackColor, alpha * dim), fillCol = Col(slider->FillColor, alpha * dim);
    ImVec2 knob;
    if (vertical) {
      // Screen y grows downwards, so the value is subtracted from the bottom to make the bar rise.
      float cx = r.Center().x, y = r.Max.y - k - t * std::max(0.0f, along - 2 * k);
      dl->AddRectFilled(ImVec2(cx - track * 0.5f, r.Min.y + k * 0.5f), ImVec2(cx + track * 0.5f, r.Max.y - k * 0.5f),
                        trackCol, track * 0.5f);
      dl->AddRectFilled(ImVec2(cx - track * 0.5f, y), ImVec2(cx + track * 0.5f, r.Max.y - k * 0.5f), fillCol,
                        track * 0.5f);
      knob = ImVec2(cx, y);
    } else {
      float cy = r.Center().y, x = r.Min.x + k + t * std::max(0.0f, along - 2 * k);
      dl->AddRectFilled(ImVec2(r.Min.x + k * 0.5f, cy - track * 0.5f), ImVec2(r.Max.x - k * 0.5f, cy + track * 0.5f),
                        trackCol, track * 0.5f);
      dl->AddRectFilled(ImVec2(r.Min.x + k * 0.5f, cy - track * 0.5f), ImVec2(x, cy + track * 0.5f), fillCol,
                        track * 0.5f);
      knob = ImVec2(x, cy);
    }
    if (slider->ShowHandle) dl->AddCircleFilled(knob, k * 0.9f, Col(slider->KnobColor, alpha * dim), 32);
  } else if (auto* toggle = dynamic_cast<UiToggle*>(e)) {
    float side = std::min(r.Height(), r.Width());
    UiRect box{{r.Min.x, r.Center().y - side * 0.5f}, {r.Min.x + side, r.Center().y + side * 0.5f}};
    float dim = usable(*toggle) ? 1.0f : 0.5f;
    dl->AddRectFilled(V(box.Min), V(box.Max), Col(toggle->BoxColor, alpha * dim), side * 0.2f);
    if (toggle->IsOn()) DrawCheck(dl, box, Col(toggle->CheckColor, alpha * dim), std::max(2.0f, side * 0.12f));
    UiRect label{{box.Max.x + side * 0.35f, r.Min.y}, r.Max};
    DrawTextBox(dl, regular, toggle->FontSize * s, toggle->Label, label, toggle->LabelColor, alpha * dim,
                UiAlign::Start, UiAlign::Center, false);
  } else if (auto* field = dynamic_cast<UiInputField*>(e)) {
    float dim = usable(*field) ? 1.0f : 0.6f;
    dl->AddRectFilled(V(r.Min), V(r.Max), Col(field->Color, alpha * dim), 10 * s);
    if (field->IsFocused())
      dl->AddRect(V(r.Min), V(r.Max), Col(vec4(0.18f, 0.68f, 0.55f, 1), alpha), 10 * s, 0, std::max(2.0f, 3 * s));
    float pad = 14 * s;
    UiRect inner{{r.Min.x + pad, r.Min.y}, {r.Max.x - pad, r.Max.y}};
    bool empty = field->Text().empty();
    const std::string& shown = empty ? field->Placeholder : field->Text();
    // A second clip keeps long text inside the padding. It needs its own pop at the end of this
    // branch.
    dl->PushClipRect(V(inner.Min), V(inner.Max), true);
    if (field->AllSelected()) {  // the selection the next key replaces
      float w = regular->CalcTextSizeA(field->FontSize * s, FLT_MAX, 0, field->Text().c_str()).x;
      float hgt = field->FontSize * s * 0.7f;
      dl->AddRectFilled(ImVec2(inner.Min.x - 2, r.Center().y - hgt), ImVec2(inner.Min.x + w + 2, r.Center().y + hgt),
                        Col(vec4(0.55f, 0.78f, 0.95f, 1), alpha * dim), 3 * s);
    }
    DrawTextBox(dl, regular, field->FontSize * s, shown, inner, empty ? field->PlaceholderColor : field->TextColor,
                alpha * dim, UiAlign::Start, UiAlign::Center, false);
    // The caret shows for the first 0.6 of every second, and not while the whole text is selected.
    if (field->IsFocused() && !field->AllSelected() && std::fmod(Time::Now(), 1.0) < 0.6) {
      float w = empty ? 0 : regular->CalcTextSizeA(field->FontSize * s, FLT_MAX, 0, field->Text().c_str()).x;
      // With text longer than the field the caret stops at the right edge instead of leaving the
      // clip.
      float x = std::min(inner.Min.x + w + 2, inner.Max.x - 2);
      float hgt = field->FontSize * s * 0.6f;
      dl->AddLine(ImVec2(x, r.Center().y - hgt), ImVec2(x, r.Center().y + hgt), Col(field->TextColor, alpha), 2 * s);
    }
    dl->PopClipRect();
  } else if (auto* scroll = dynamic_cast<UiScrollView*>(e)) {
    if (scroll->Color.a > 0) dl->AddRectFilled(V(r.Min), V(r.Max), Col(scroll->Color, alpha), 12 * s);
    float max = scroll->MaxScroll();
    // The bar appears only when there is something to scroll. Its length is the visible share: a
    // 200 pixel view of 800 pixels of content gives 50, with a floor of 24 scaled units. Halfway
    // through, it stands 0.5 * (200 - 50) = 75 pixels down.
    if (max > 0) {
      float content = scroll->ContentHeight() * s;
      float barH = std::max(24 * s, r.Height() * r.Height() / content);
      float y = r.Min.y + (r.Height() - barH) * (scroll->ScrollOffset() / max);
      dl->AddRectFilled(ImVec2(r.Max.x - 6 * s, y), ImVec2(r.Max.x - 2 * s, y + barH), Col(vec4(1, 1, 1, 0.35f), alpha),
                        2 * s);
    }
  }
  dl->PopClipRect();
}

// The label's place at the screen's edge towards a point out of view, and the direction
// (screen pixels, y down) that its arrow points; false when the point is in view.
bool EdgePlace(const UiWorldLabel& label, float margin, vec2& at, vec2& direction) {
  Camera* camera = Camera::Main();
  vec2 size = Ui::ScreenSize();
  if (!camera || size.x <= 0 || size.y <= 0) return false;
  // The label follows its target if it has one, and otherwise the transform it sits on.
  const Transform* t = label.Target ? label.Target.Get() : &label.GetTransform();
  vec3 v = camera->WorldToViewportPoint(t->Position() + label.WorldOffset, size.x / size.y);
  // Viewport y runs upwards and screen y downwards, hence the flip.
  vec2 p(v.x * size.x, (1 - v.y) * size.y);
  const vec2 centre = size * 0.5f;
  vec2 d = p - centre;
  if (v.z <= 0) d = -d;  // behind: the projection comes out mirrored
  const bool inside = v.z > 0 && p.x >= margin && p.x <= size.x - margin && p.y >= margin && p.y <= size.y - margin;
  if (inside) return false;
  // A point projected onto the exact centre has no direction, so the arrow points down and
  // normalize is spared a zero vector.
  if (glm::length(d) < 1e-3f) d = vec2(0, 1);
  const vec2 half = centre - vec2(margin, margin);
  // The factor brings the offset to the nearer border of the screen less its margin. On 1280 by
  // 720 with margin 40, half is (600, 320); an offset of (1200, 160) gives min(0.5, 2) = 0.5 and
  // lands 600 right and 80 below the centre.
  const float k = std::min(half.x / std::max(std::abs(d.x), 1e-3f), half.y / std::max(std::abs(d.y), 1e-3f));
  at = centre + d * k;
  direction = glm::normalize(d);
  return true;
}

// A label that stays on screen gets an arrow at the edge while its point is out of view. In view,
// or without that option, it is drawn above its point.
void DrawWorldLabel(ImDrawList* dl, UiWorldLabel* label) {
  vec2 at;
  if (label->Value.empty() || !label->IsActiveAndEnabled()) return;
  if (label->StayOnScreen) {
    float size = label->FontSize * ReferenceScale();
    vec2 direction;
    // The margin of 3.2 text sizes leaves room for the arrow, whose tip reaches 1.6 sizes beyond
    // this place.
    if (EdgePlace(*label, size * 3.2f, at, direction)) {
      const vec2 tip = at + direction * size * 1.6f, side(-direction.y, direction.x);
      const vec2 base = at + direction * size * 0.6f;
      dl->AddTriangleFilled(V(tip), V(base + side * size * 0.7f), V(base - side * size * 0.7f),
                            Col(label->Color, 1));
      ImVec2 extent = bold->CalcTextSizeA(size, FLT_MAX, 0, label->Value.c_str());
      float pad = size * 0.35f;
      // The box is moved back towards the centre by half its own width, whatever the direction, so
      // even a long name does not cover the arrow.
      const vec2 box = at - direction * (extent.x * 0.5f + pad);
      UiRect r{{box.x - extent.x * 0.5f - pad, box.y - extent.y * 0.5f - pad},
               {box.x + extent.x * 0.5f + pad, box.y + extent.y * 0.5f + pad}};
      if (label->Background.a > 0) dl->AddRectFilled(V(r.Min), V(r.Max), Col(label->Background, 1), size * 0.3f);
      DrawTextBox(dl, bold, size, label->Value, r, label->Color, 1, UiAlign::Center, UiAlign::Center, false);
      return;
    }
  }
  if (!label->ScreenPosition(at)) return;
  float size = label->FontSize * ReferenceScale();
  ImVec2 extent = bold->CalcTextSizeA(size, FLT_MAX, 0, label->Value.c_str());
  float pad = size * 0.35f;
  // The bottom edge of the box sits on the projected point, so the text stands above what it
  // names.
  UiRect box{{at.x - extent.x * 0.5f - pad, at.y - extent.y - pad * 1.5f}, {at.x + extent.x * 0.5f + pad, at.y}};
  if (label->Background.a > 0) dl->AddRectFilled(V(box.Min), V(box.Max), Col(label->Background, 1), size * 0.3f);
  DrawTextBox(dl, bold, size, label->Value, box, label->Color, 1, UiAlign::Center, UiAlign::Center, false);
}

// Records one complete frame of draw lists. The screen size must be set first because the labels
// read it to find their places. The draw data stays valid until the next NewFrame.
void BuildLists(int width, int height) {
  Ui::SetScreenSize(width, height);
  ImGuiIO& io = ImGui::GetIO();
  // A minimised window can report a size of zero, so ImGui is given at least one pixel.
  io.DisplaySize = ImVec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  float dt = Time::DeltaTime();
  // ImGui expects a positive time step, which a paused or first frame may not have.
  io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
  ImGui::NewFrame();
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  // Labels are recorded before the elements, so the interface covers them where they overlap.
  for (UiWorldLabel* label : Ui::WorldLabels()) DrawWorldLabel(dl, label);
  for (const UiLaidOut& laid : Ui::Layout()) DrawElement(dl, laid);
  ImGui::Render();
}
}  // namespace

bool UiDrawer::Init() {
  // A context made by InitHeadless does not end the call here: the GL side is still missing and is
  // added below.
  if (context && withGl) return true;
  if (!CreateContext()) return false;
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    Log::Warning("UI: the OpenGL 3 renderer of the interface could not start; the interface is not drawn.");
    // The context stays after this failure, so BuildFrame still works, while Draw returns at once
    // because withGl is false.
    return false;
  }
  withGl = true;
  // World labels project through the camera that draws the frame.
  Ui::SetWorldToScreen([](vec3 world, vec2& screen) {
    Camera* camera = Camera::Main();
    vec2 size = Ui::ScreenSize();
    if (!camera || size.x <= 0 || size.y <= 0) return false;
    vec3 v = camera->WorldToViewportPoint(world, size.x / size.y);
    // A point at or behind the camera has no place on the screen, and screen is left as it was.
    if (v.z <= 0) return false;
    screen = vec2(v.x * size.x, (1 - v.y) * size.y);
    return true;
  });
  return true;
}

// Sets up the fonts without a GL context, for BuildFrame. Asking for the pixels makes ImGui build
// its atlas, which NewFrame needs and which the GL backend would otherwise bring about. The pixels
// stay the atlas's own and are not freed here.
bool UiDrawer::InitHeadless() {
  if (context) return true;
  if (!CreateContext()) return false;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  return pixels != nullptr;
}

void UiDrawer::Draw(int width, int height, float framebufferScale) {
  if (!context || !withGl) return;
  ImGui_ImplOpenGL3_NewFrame();
  DropUnusedTextures();
  float scale = framebufferScale > 0 ? framebufferScale : 1.0f;
  BuildLists(static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale)));
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Lays out a frame without rendering it and returns its counts and the extent of its vertices.
// Without a context, or with nothing drawn, the extent keeps its default values.
ImDrawDataStats UiDrawer::BuildFrame(int width, int height) {
  ImDrawDataStats stats;
  if (!context) return stats;
  BuildLists(width, height);
  ImDrawData* data = ImGui::GetDrawData();
  if (!data) return stats;
  stats.commandLists = data->CmdListsCount;
  stats.vertices = data->TotalVtxCount;
  bool first = true;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    const ImDrawList* list = data->CmdLists[i];
    stats.drawCommands += list->CmdBuffer.Size;
    for (const ImDrawVert& v : list->VtxBuffer) {
      // The first vertex sets the extent, so that the starting values do not count as a drawn
      // point.
      if (first) {
        stats.minX = stats.maxX = v.pos.x;
        stats.minY = stats.maxY = v.pos.y;
        first = false;
      }
      stats.minX = std::min(stats.minX, v.pos.x);
      stats.maxX = std::max(stats.maxX, v.pos.x);
      stats.minY = std::min(stats.minY, v.pos.y);
      stats.maxY = std::max(stats.maxY, v.pos.y);
    }
  }
  return stats;
}

// The textures and the backend go first, since the backend still needs the ImGui context it was
// started with. The font pointers die with the context and are cleared with it. After this, Init
// can start afresh, and a second Shutdown does nothing.
void UiDrawer::Shutdown() {
  if (!context) return;
  if (withGl) {
    for (auto& [texture, g] : uiTextures)
      if (g.id) glDeleteTextures(1, &g.id);
    ImGui_ImplOpenGL3_Shutdown();
  }
  uiTextures.clear();
  ImGui::DestroyContext(context);
  context = nullptr;
  regular = bold = nullptr;
  withGl = false;
}

bool UiDrawer::Initialized() { return context != nullptr; }

// Empty when the built-in font is in use. The pointer refers to fontPath and holds until the fonts
// are loaded again.
const char* UiDrawer::FontPath() { return fontPath.c_str(); }

}  // namespace kestrin

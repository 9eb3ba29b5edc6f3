/*
 * Creates the card's widgets in code and stores those whose content changes in a ScorecardControl
 * on the same root object, which is returned. Fixed captions are created but not kept. Positions
 * add up from the card's top-left corner, so a wider cell or label moves the columns to its right
 * and can push them over the card's edge.
 */
#include "scene/ScorecardWidget.h"

#include "holeplay/ScorecardControl.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiText.h"
#include "scene/Icons.h"

namespace kestrin {

ScorecardControl* BuildScorecard(World& world, SceneObject* parent, const std::string& name, vec2 anchor, vec2 offset) {
  SceneObject* root = world.CreateObject(name, &parent->GetTransform());
  auto* panel = root->AddComponent<UiPanel>();
  panel->Color = {0.07f, 0.08f, 0.09f, 0.95f};
  panel->Place(anchor, {1120, 300}, offset, {0.5f, 0.5f});
  auto* card = root->AddComponent<ScorecardControl>();

  // Anchor and pivot are both the top-left corner, so `at` counts right and down from the card's
  // own corner. Without a value the text starts blank.
  auto text = [&](const std::string& n, vec2 at, vec2 size, float font, const std::string& value = "") {
    auto* t = world.CreateObject(n, &root->GetTransform())->AddComponent<UiText>();
    t->Place({0, 0}, size, at, {0, 0});
    t->FontSize = font;
    t->Value = value;
    return t;
  };
  // The tee's and the basket's length: their icons in the length's colour.
  auto mark = [&](const std::string& n, vec2 at, Icon icon) {
    auto* i = world.CreateObject(n, &root->GetTransform())->AddComponent<UiImage>();
    // The shift by 2 keeps the 32-pixel icon centred on the title row: {820, 18} gives y 16 to 48,
    // middle 32, the same as the 40-high texts that start at 12.
    i->Place({0, 0}, {32, 32}, at - vec2(2, 2), {0, 0});
    i->Image = IconTexture(icon);
    return i;
  };

  card->CourseNameText = text("CourseNameText", {20, 12}, {600, 40}, 28);
  card->CourseNameText->Horizontal = UiAlign::Start;
  card->CourseNameText->Bold = true;
  text("TeeLabel", {760, 12}, {60, 40}, 20, "Tee");
  card->TeeLengthImage = mark("TeeLengthImage", {820, 18}, Icon::Tee);
  text("BasketLabel", {870, 12}, {80, 40}, 20, "Basket");
  card->BasketLengthImage = mark("BasketLengthImage", {950, 18}, Icon::Basket);

  // The rows start at 64, 104 and 144 and end at 184, which leaves 12 pixels before the tip at
  // 196.
  const float left = 20, labelWidth = 100, cell = 46, top = 64, row = 40;
  const char* rows[] = {"Hole", "Par", "Throws"};
  for (int r = 0; r < 3; ++r) {
    auto* label = text(std::string(rows[r]) + "Label", {left, top + r * row}, {labelWidth, row}, 20, rows[r]);
    label->Horizontal = UiAlign::Start;
  }
  for (int i = 0; i < ScorecardControl::Holes; ++i) {
    const float x = left + labelWidth + i * cell;
    const std::string n = std::to_string(i + 1);
    card->HoleNumberTexts[i] = text("HoleNumberText" + n, {x, top}, {cell, row}, 20);
    card->HoleParTexts[i] = text("HoleParText" + n, {x, top + row}, {cell, row}, 20);
    card->HoleResultsThrows[i] = text("HoleResultsThrows" + n, {x, top + 2 * row}, {cell, row}, 22);
    card->HoleResultsThrows[i]->Bold = true;
  }
  // With 18 holes this is 20 + 100 + 18 * 46 + 12 = 960; the values then run from 1030 to 1090,
  // inside the 1120 width.
  const float totals = left + labelWidth + ScorecardControl::Holes * cell + 12;
  text("ParTotalLabel", {totals, top}, {70, row}, 18, "Par");
  card->RoundParText = text("RoundParText", {totals + 70, top}, {60, row}, 22);
  text("ThrowsTotalLabel", {totals, top + row}, {70, row}, 18, "Throws");
  card->RoundThrowsText = text("RoundThrowsText", {totals + 70, top + row}, {60, row}, 22);
  text("ScoreLabel", {totals, top + 2 * row}, {70, row}, 18, "Score");
  card->RoundScoreText = text("RoundScoreText", {totals + 70, top + 2 * row}, {60, row}, 24);
  card->RoundScoreText->Bold = true;

  card->TipText = text("TipText", {20, 196}, {1080, 96}, 19);
  card->TipText->Horizontal = UiAlign::Start;
  card->TipText->Vertical = UiAlign::Start;
  return card;
}

}  // namespace kestrin

#pragma once
// The round hole by hole: 18 columns of number, par and throws, the totals, the course's name,
// the tee and basket marks and a tip. One component serves the loading screen, the scorecard
// overlay, the round results and the play menu's round in progress.
#include <array>
#include <string>
#include <vector>

#include "persistence/PlayRecords.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace kestrin {

class UiImage;
class UiText;

class ScorecardControl : public Component {
 public:
  static constexpr int Holes = 18;

  int CurrentHoleNumber = 1;
  // Column n - 1 holds hole n.
  std::array<Handle<UiText>, Holes> HoleNumberTexts;
  std::array<Handle<UiText>, Holes> HoleParTexts;
  std::array<Handle<UiText>, Holes> HoleResultsThrows;
  Handle<UiText> RoundThrowsText, RoundParText, RoundScoreText, CourseNameText, TipText;
  vec4 OverParColor{0.86f, 0.35f, 0.25f, 1};
  vec4 UnderParColor{0.3f, 0.75f, 0.4f, 1};
  vec4 ParColor{1, 1, 1, 1};
  Handle<UiImage> TeeLengthImage, BasketLengthImage;
  std::vector<std::string> Tips;

  void Reset();
  // Fills the card from `holeResults` (nullptr: no round), marks the hole in play unless the
  // round is over, and picks a tip.
  void BindHoleResults(const std::vector<HoleResult>* holeResults, bool roundOver);
  void SetThrowLabel(int column, int throws);
  void SetCurrentHoleLabel(int column);
  // The two length marks in the hole colours; a length outside 0..3 leaves its mark.
  void SetLengthMarks(int teeLength, int basketLength);

  static const std::vector<std::string>& TipTexts();
};

}  // namespace kestrin

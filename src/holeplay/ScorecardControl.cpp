/*
 * Fills the scorecard's text cells and colour marks from a round's hole results. BindHoleResults
 * is the main entry: it blanks the card through Reset, writes a column for each result, adds the
 * totals, marks the hole in play and shows a tip. The hole in play comes from CurrentHoleNumber,
 * which has to be set before binding. Reset also recolours both length marks, so SetLengthMarks
 * has to be called after a bind for its colours to stay.
 */
#include "holeplay/ScorecardControl.h"

#include "holegen/ColorManager.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/ui/UiHandles.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace kestrin {

namespace {
// The colour manager's colours onto the shared vector tint.
void Tint(const Handle<UiImage>& image, const Color& c) { kestrin::Tint(image, vec4(c.r, c.g, c.b, c.a)); }
}  // namespace

// The list is built on the first call and shared by later ones; callers get a reference to it, and
// BindHoleResults takes its own copy into Tips.
const std::vector<std::string>& ScorecardControl::TipTexts() {
  static const std::vector<std::string> tips = {
      "Discs wear down as they collide with the ground and other objects.  There is a colored meter under each disc "
      "that displays its status.",
      "Discs that wear out completely (black bar under disc) won\u2019t fly like they used to. Either retire them or "
      "find a creative way to use a disc with no turn or fade.",
      "You can change the release angle of a disc by twisting two fingers in the shot setup screen.",
      "The wind speed and direction affects flight and will cause the disc to deviate from the preview line. Keep "
      "this in mind when setting up your shot.",
      "You can earn coin by watching a quick video ad.  It may be just the thing to get you over the hump buying a "
      "new disc or course.",
      "You can adjust the power of each throw by using the slider on the throw meter. This is especially useful when "
      "putting.",
      "You can use the replay function to relive any shot, good or great. Tap the replay icon after a throw to see it "
      "again.",
      "You can compare your scores to other players\u2019 by using the online leaderboards. Tap the \u201cSubmit\u201d "
      "button after you complete any round.",
      "There are over a billion holes to play in Kestrin. Try them all out using the \u201cQuick Play\u201d game mode.",
      "You can replay any hole in Quick Play by entering its seed number. Tap the current seed number and a prompt "
      "will appear to enter your desired seed.",
      "You can throw further and more accurately by upgrading your Power, Accuracy, and Putting attributes.",
      "You can change your default discs for each disc type (Driver, Fairway, Midrange, Putter) by starring them in "
      "your disc bag.",
      "There are multiple pin and tee positions for each course.  Tap the box below the course to use coin to "
      "purchase and select new tee and pin positions.",
      "You can lean around obstacles by sliding the \u201cLean\u201d box on the bottom of the screen left or right.",
      "You can preview a hole by tapping the \u201cFly By\u201d icon on the play menu.",
      "You can toggle the throw mechanic between the triple-click and swipe systems by tapping the target icon on the "
      "left side of the throw screen.",
      "Zooming can be accomplished by using the magnifying glass icons or by pinching and pulling two fingers.",
  };
  return tips;
}

// Puts the card into its state for no round: blank columns, zero throws and both length marks in
// their red colours.
void ScorecardControl::Reset() {
  for (int i = 0; i < Holes; ++i) {
    SetText(HoleNumberTexts[i], "");
    SetText(HoleParTexts[i], "");
    SetText(HoleResultsThrows[i], "");
  }
  SetText(RoundThrowsText, "0");
  ColorManager* colors = ColorManager::Instance();
  Tint(TeeLengthImage, colors->TeeRedColor);
  Tint(BasketLengthImage, colors->BasketRedColor);
}

// The colour is judged against a par of 3: 4 throws take OverParColor, 2 take UnderParColor and 3
// take ParColor. The column counts from 0 and indexes the array directly, so it must lie between 0
// and Holes - 1.
void ScorecardControl::SetThrowLabel(int column, int throws) {
  UiText* cell = HoleResultsThrows[column].Get();
  if (!cell) return;
  cell->Color = throws > 3 ? OverParColor : throws < 3 ? UnderParColor : ParColor;
  cell->Value = std::to_string(throws);
}

// The dash stands where the throw count will go once the hole has a result. The column has the
// same range as in SetThrowLabel.
void ScorecardControl::SetCurrentHoleLabel(int column) { SetText(HoleResultsThrows[column], "-"); }

void ScorecardControl::BindHoleResults(const std::vector<HoleResult>* holeResults, bool roundOver) {
  // Runs even when there is no round, and clears columns left by an earlier, longer one.
  Reset();
  if (holeResults) {
    int par = 0, throws = 0;
    for (const HoleResult& r : *holeResults) {
      par += 3;
      // The card has columns for holes 1 to 18 only; this test keeps the index below inside the
      // arrays.
      if (r.HoleNumber < 1 || r.HoleNumber > Holes) continue;
      int column = r.HoleNumber - 1;
      SetText(HoleNumberTexts[column], std::to_string(r.HoleNumber));
      SetText(HoleParTexts[column], "3");
      SetThrowLabel(column, r.Throws);
      throws += r.Throws;
    }
    SetText(RoundParText, std::to_string(par));
    SetText(RoundThrowsText, std::to_string(throws));
    // The hole in play, unless it has just been filed (its results are on show).
    bool filed = false;
    // Looks for a result of the current hole. With results for holes 1 to 4 and CurrentHoleNumber
    // 4, hole 4 keeps its throw count; with CurrentHoleNumber 5, column 4 gets the dash.
    for (const HoleResult& r : *holeResults) filed |= r.HoleNumber == CurrentHoleNumber;
    // The range test is needed here as well, because CurrentHoleNumber is a public field that may
    // hold a number without a column.
    if (!roundOver && !filed && CurrentHoleNumber >= 1 && CurrentHoleNumber <= Holes) {
      int column = CurrentHoleNumber - 1;
      SetText(HoleNumberTexts[column], std::to_string(CurrentHoleNumber));
      SetText(HoleParTexts[column], "3");
      SetCurrentHoleLabel(column);
    }
  }
  // Assigned anew on each bind, so the pick below draws from the full list whatever Tips held
  // before.
  Tips = TipTexts();
  // Seeded from the clock: each showing may give another tip.
  Random random(static_cast<int32_t>(WallClock::Ticks() & 0x7fffffff));
  SetText(TipText, "Did you know?\n" + Tips[random.Next(0, static_cast<int32_t>(Tips.size()))]);
}

void ScorecardControl::SetLengthMarks(int teeLength, int basketLength) {
  ColorManager* colors = ColorManager::Instance();
  // The two lengths are tested separately: a tee length of 2 with a basket length of -1 recolours
  // the tee mark alone.
  if (teeLength >= 0 && teeLength <= 3) Tint(TeeLengthImage, colors->TeeColor(teeLength));
  if (basketLength >= 0 && basketLength <= 3) Tint(BasketLengthImage, colors->BasketColor(basketLength));
}

}  // namespace kestrin

// The results of the session: posting the round, the scorecard overlay and the replay of a
// throw, which open over the throw and hole results without changing the state.
#include "audio/KestrinAudio.h"
#include "audio/MenuSounds.h"
#include "flight/Flyer.h"
#include "core/LogManager.h"
#include "holegen/HoleCode.h"
#include "holegen/HoleEngine.h"
#include "holeplay/HoleManager.h"
#include "platform/Clipboard.h"
#include "holeplay/HoleReplay.h"
#include "platform/ui/UiHandles.h"
#include "holeplay/RoundEngine.h"
#include "holeplay/ScorecardControl.h"
#include "platform/SceneObject.h"
#include "platform/ui/UiText.h"

namespace kestrin {

namespace {
using MenuSounds::Click;
}  // namespace

void HoleManager::SubmitScore() {
  Click();
  // One submission per showing of the round results.
  Show(Screen.GameServicesSubmitScoreButton, false);
  if (Outcomes) Outcomes->SubmitScore();
}

// Fills one card from the RoundEngine and switches its object on; the overlay and the round
// results both come through here. A null card is skipped, and an empty text handle leaves only
// that text alone.
void HoleManager::BindScorecard(ScorecardControl* card) {
  if (!card) return;
  RoundEngine* rounds = RoundEngine::Instance();
  card->Object().SetActive(true);
  if (UiText* name = card->CourseNameText.Get()) name->Value = CurrentCourse.CourseName;
  card->CurrentHoleNumber = rounds->CurrentRound.CurrentHoleNumber;
  // The card is given the address of the round's own list, not a copy, so that list has to stay
  // valid for as long as the card reads through it.
  card->BindHoleResults(&rounds->HoleResults, rounds->RoundOver);
  if (UiText* score = card->RoundScoreText.Get()) score->Value = rounds->RoundScoreString();
  card->SetLengthMarks(rounds->CurrentRound.CurrentTeeLength, rounds->CurrentRound.CurrentBasketLength);
}

void HoleManager::ShowScorecard() {
  Click();
  Show(Screen.ScorecardPanel, true);
  BindScorecard(Screen.OverlayScorecard.Get());
}

// The panel's own active flag decides the direction, so no separate open flag has to be kept in
// step with ShowScorecard and HideScorecard.
void HoleManager::ToggleScorecard() {
  Click();
  SceneObject* panel = Screen.ScorecardPanel.Get();
  if (panel) panel->SetActive(!panel->ActiveSelf());
  BindScorecard(Screen.OverlayScorecard.Get());
}

void HoleManager::HideScorecard() {
  Click();
  Show(Screen.ScorecardPanel, false);
}

// Opens the replay over whichever results are up. CurrentHoleSceneState stays as it was, because
// CloseReplay reads it to know which results panel to bring back.
void HoleManager::OpenReplayPanel() {
  HoleReplay* replay = Replay.Get();
  Flyer* flyer = DiscFlyer.Get();
  // A replay asked for by the match screen may come after a tap-in or a new throw setup: no
  // disc, nothing to copy; a second opening would leave the first copy behind.
  if (!replay || !flyer || !replay->Open(Disc.Get(), flyer->ReplayEvents)) return;
  Show(Screen.ThrowResultsPanel, false);
  Show(Screen.HoleResultsPanel, false);
  Show(Screen.InGameHeaderImage, false);
  Show(Screen.ReplayPanel, true);
  Show(Screen.PlayReplayButton, true);
  Show(Screen.ReplayCameraButton, false);
  if (Camera) Camera->ShowWind(false);
  // The view is reset with each opening, so the first press of CycleReplayCamera goes to the
  // basket.
  CurrentReplayCameraView = ReplayCameraView::Default;
  LoadShot(HoleCameraShot::Replay, replay->ReplayDisc.Get(), BasketFocus(), BasketFocus(), true);
  if (MatchSide().IsConnected()) {
    // The canvas is hidden once the player has holed out in a match.
    Show(Screen.HoleCanvas, true);
    MatchSide().OpenReplay();
  }
}

// Needs a replay that OpenReplayPanel has opened. That call left the play button up and the camera
// button hidden; starting swaps the two.
void HoleManager::StartReplay() {
  HoleReplay* replay = Replay.Get();
  if (!replay || !replay->IsOpen()) return;
  Show(Screen.PlayReplayButton, false);
  Show(Screen.ReplayCameraButton, true);
  replay->StartReplay();
}

void HoleManager::CycleReplayCamera() {
  HoleReplay* replay = Replay.Get();
  if (!replay || !replay->IsOpen()) return;
  Click();
  if (CurrentReplayCameraView == ReplayCameraView::Default) {
    CurrentReplayCameraView = ReplayCameraView::Basket;
    LoadShot(HoleCameraShot::ReplayBasket, BasketFocus(), replay->ReplayDisc.Get(), nullptr, true);
  } else {
    CurrentReplayCameraView = ReplayCameraView::Default;
    LoadShot(HoleCameraShot::Replay, replay->ReplayDisc.Get(), BasketFocus(), BasketFocus(), true);
  }
}

// Undoes OpenReplayPanel: the panels, header and wind come back and the camera returns to the
// thrown disc. With no replay open it does nothing, so a second call cannot bring a results panel
// up over another state.
void HoleManager::CloseReplay() {
  HoleReplay* replay = Replay.Get();
  if (!replay || !replay->IsOpen()) return;
  replay->Close();
  // OpenReplayPanel hid both results panels. The state beneath picks the one to restore:
  // HoleResults gets its own panel, any other state the throw results.
  Show(CurrentHoleSceneState == HoleSceneState::HoleResults ? Screen.HoleResultsPanel : Screen.ThrowResultsPanel, true);
  Show(Screen.ReplayCameraButton, false);
  Show(Screen.InGameHeaderImage, true);
  Show(Screen.ReplayPanel, false);
  if (Camera) Camera->ShowWind(true);
  LoadShot(HoleCameraShot::PostThrow, Disc.Get(), BasketFocus(), BasketFocus(), true);
  MatchLink& match = MatchSide();
  // Opening showed the hole canvas again for a match player who had holed out, so it is hidden
  // again here. A player still on the hole keeps it.
  if (match.IsConnected() && match.IsHoleCompleted()) {
    Show(Screen.HoleCanvas, false);
    match.CloseReplay();
  }
}

// Gives an empty string for a hole that gets no code: a real course, the lab seed, or a biome
// outside 0 to 7. Biome 7 still gives a code, while 8 and -1 do not. CopyHoleCode then copies
// nothing, and the hole results show "-".
std::string HoleManager::HoleCodeText() const {
  HoleEngine* engine = HoleEngine::Instance();
  if (engine->BuildRealCourse || engine->Seed == HoleEngine::LabSeed || engine->CurrentBiomeTypeId < 0 ||
      engine->CurrentBiomeTypeId > 7)
    return {};
  HoleCode code;
  code.Seed = engine->Seed;
  code.BiomeTypeId = engine->CurrentBiomeTypeId;
  code.Tee = engine->CurrentTeeLength;
  code.Basket = engine->CurrentBasketLength;
  return code.Text();
}

void HoleManager::CopyHoleCode() {
  const std::string code = HoleCodeText();
  if (code.empty()) return;
  Clipboard::SetText(code);
  KestrinAudio::Instance()->PlayMenuGood();
  LogManager::Write("HoleManager: copied the hole code " + code + ".");
}

}  // namespace kestrin

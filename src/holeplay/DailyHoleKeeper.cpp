/*
 * On entering HoleResults, checks whether the finished hole is the current day's, stores the
 * result and submits the score. The local save gates the submission: a finish that
 * SaveFirstDailyResult turns down is not sent.
 */
#include "holeplay/DailyHoleKeeper.h"

#include "core/LogManager.h"
#include "holegen/DailyHole.h"
#include "holeplay/HoleManager.h"
#include "holeplay/ReplayRecorder.h"
#include "persistence/DataAccess.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "progression/GameServicesLink.h"
#include "progression/ServiceBoards.h"

namespace kestrin {

void DailyHoleKeeper::Start() {
  // The HoleManager must exist by now, as its event is used unchecked.
  HoleManager* s = HoleManager::Instance();
  session = s;
  token = s->OnStateEntered.Add([this](HoleSceneState state) {
    if (state == HoleSceneState::HoleResults) Holed();
  });
}

void DailyHoleKeeper::OnDestroy() {
  if (HoleManager* s = session.Get()) s->OnStateEntered.Remove(token);
}

void DailyHoleKeeper::Holed() {
  HoleManager* s = session.Get();
  if (!s) return;
  const std::string code = s->HoleCodeText();
  if (code.empty()) return;
  CivilDate today;
  try {
    today = DailyHole::Today();
  } catch (const std::exception& e) {
    Log::Warning(std::string("DailyHole: ") + e.what() + "; no day to keep a result for.");
    return;
  }
  // The day is read at the finish, so a hole begun before the date changes is compared with the
  // new day's code.
  if (DailyHole::For(today).Text() != code) return;
  if (!DataAccess::SaveFirstDailyResult({today.Text(), code, s->HoleThrows()})) return;
  LogManager::Write("DailyHole: the first finish of " + today.Text() + " kept: " + std::to_string(s->HoleThrows()) +
                    " throws.");
  if (!Services) return;
  // The recorder, on the same object and told of the results first, has this hole's replay.
  std::vector<std::vector<uint8_t>> replays;
  if (auto* recorder = Object().GetComponent<ReplayRecorder>()) {
    const auto& last = recorder->LastRecording();
    // Code and throw count must both match, so that a recording of another hole or attempt is not
    // sent as proof.
    if (last && last->Hole.Text() == code && last->Score() == s->HoleThrows()) {
      const std::string text = last->Text();
      replays.emplace_back(text.begin(), text.end());
    }
  }
  // The score is still submitted, with an empty replay list.
  if (replays.empty()) LogManager::Write("DailyHole: no replay of the hole to prove the score with.");
  Services->SubmitProvenScore(ServiceBoards::Daily(today.Text()), s->HoleThrows(), std::move(replays));
}

}  // namespace kestrin

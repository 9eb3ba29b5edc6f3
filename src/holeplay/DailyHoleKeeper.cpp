#include "holeplay/DailyHoleKeeper.h"

#include "core/LogManager.h"
#include "holegen/DailyHole.h"
#include "holeplay/HoleManager.h"
#include "persistence/DataAccess.h"
#include "platform/Log.h"

namespace kestrin {

void DailyHoleKeeper::Start() {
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
  if (DailyHole::For(today).Text() != code) return;
  if (DataAccess::SaveFirstDailyResult({today.Text(), code, s->HoleThrows()}))
    LogManager::Write("DailyHole: the first finish of " + today.Text() + " kept: " + std::to_string(s->HoleThrows()) +
                      " throws.");
}

}  // namespace kestrin

/*
 * Follows the hole session and builds a ReplayFile throw by throw while the hole is played. Start
 * subscribes; the first throw setup opens a recording, Update gathers meter presses and swipe
 * ends, and Releasing captures the inputs into a pending throw. The results state that follows
 * adds the landing and the count and moves that throw into the file. Once the hole is finished,
 * Finish proves that the file reads back, stores it where asked and raises OnRecorded.
 */
#include "holeplay/ReplayRecorder.h"

#include <algorithm>
#include <ctime>

#include "core/LogManager.h"
#include "flight/Throw.h"
#include "holegen/HoleEngine.h"
#include "holeplay/HoleManager.h"
#include "holeplay/RoundEngine.h"
#include "input/Player.h"
#include "input/SwipeInput.h"
#include "input/TripleClickMeter.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "progression/PlayerManager.h"

namespace kestrin {

// Climbs from the hand to the player's root, then reverses, so the root comes first. Empty when
// there is no hand.
std::vector<Transform*> ThrowerChain(Player& player) {
  std::vector<Transform*> chain;
  if (!player.Hand) return chain;
  Transform* root = &player.GetTransform();
  for (Transform* t = &player.Hand->GetTransform(); t; t = t->Parent()) {
    chain.push_back(t);
    if (t == root) break;
  }
  // The climb ran out of parents without meeting the root: the hand does not hang below this
  // player, and the chain is of no use.
  if (chain.back() != root) chain.clear();
  std::reverse(chain.begin(), chain.end());
  return chain;
}

std::filesystem::path ReplayRecorder::Folder() { return Files::DataFolder() / "replays"; }

void ReplayRecorder::Start() {
  HoleManager* session = HoleManager::Instance();
  sessionRef = session;
  // Both callbacks hold this recorder's address, so OnDestroy must remove them before it goes.
  stateToken = session->OnStateEntered.Add([this](HoleSceneState s) { Entered(static_cast<int>(s)); });
  releaseToken = session->OnThrowReleasing.Add([this] { Releasing(); });
  subscribed = true;
}

void ReplayRecorder::OnDestroy() {
  if (!subscribed) return;
  // Looked up through the stored handle, as the session may be gone by now; then there is nothing
  // to remove from.
  if (HoleManager* session = sessionRef.Get()) {
    session->OnStateEntered.Remove(stateToken);
    session->OnThrowReleasing.Remove(releaseToken);
  }
  subscribed = false;
}

void ReplayRecorder::Update() {
  if (!recording) return;
  HoleManager* session = HoleManager::Instance();
  // A hole closed midway is dropped without being finished or written.
  if (!session->Active) {
    recording = false;
    return;
  }
  // The meter's presses, by the frame each came in.
  if (TripleClickMeter* meter = session->TripleClickMeter.Get()) {
    const int state = static_cast<int>(meter->CurrentState);
    // A press shows as the meter entering a new state other than Idle. With the recording begun at
    // frame 1000, a change seen at frame 1060 is stored as 60.
    if (state != lastMeterState && state != static_cast<int>(TripleClickMeterState::Idle))
      meterFrames.push_back(Time::FrameCount() - startFrame);
    lastMeterState = state;
  }
  // Copied while the swipe still holds its ends; Capture falls back on this copy.
  if (SwipeInput* swipe = session->SwipeInput.Get(); swipe && swipe->Complete) {
    swipeStart = swipe->StartPositionScreen;
    swipeEnd = swipe->EndPositionScreen;
  }
}

void ReplayRecorder::Entered(int state) {
  HoleManager* session = HoleManager::Instance();
  HoleEngine* engine = HoleEngine::Instance();
  switch (static_cast<HoleSceneState>(state)) {
    case HoleSceneState::HolePreview:
      recording = false;
      break;
    case HoleSceneState::PreThrow:
      // Opens only before the first throw, and not again if the setup is re-entered, so startFrame
      // stays put. The file names a hole by seed, biome and the two lengths alone; real courses,
      // the lab seed and biomes outside 0 to 7 are not recorded.
      if (!recording && session->HoleThrows() == 0 && !engine->BuildRealCourse && engine->Seed != HoleEngine::LabSeed &&
          engine->CurrentBiomeTypeId >= 0 && engine->CurrentBiomeTypeId <= 7) {
        recording = true;
        file = ReplayFile{};
        file.Hole.Seed = engine->Seed;
        file.Hole.BiomeTypeId = engine->CurrentBiomeTypeId;
        file.Hole.Tee = engine->CurrentTeeLength;
        file.Hole.Basket = engine->CurrentBasketLength;
        startFrame = Time::FrameCount();
      }
      // Cleared at every setup, so each throw carries just its own input and a release that
      // reached no result is forgotten.
      meterFrames.clear();
      lastMeterState = -1;
      swipeStart = swipeEnd = vec2(0);
      pending.reset();
      break;
    case HoleSceneState::ThrowResults:
      if (recording && pending) {
        pending->Landing = session->Disc ? session->Disc->GetTransform().Position() : vec3(0);
        pending->ThrowsAfter = session->HoleThrows();
        pending->Result = session->OB ? "ob" : "fairway";
        file.Throws.push_back(*pending);
        pending.reset();
        // The limit was reached without the basket. Recording stops and Finish is not called,
        // since Parse would refuse a hole that does not end in one.
        if (file.Throws.size() >= static_cast<size_t>(ReplayFile::MaxThrows)) recording = false;
      }
      break;
    case HoleSceneState::HoleResults:
      if (!recording) break;
      if (session->TappedIn()) {
        // A tap-in is captured on entering the results, so its frame is the current one, and it
        // replaces whatever was pending. It rests at the thrower's lie, not at the disc.
        pending = Capture(ReplayInput::TapIn);
        pending->Landing = session->ThrowerLie();
        pending->Result = "tap-in";
      } else if (pending) {
        pending->Landing = session->Disc ? session->Disc->GetTransform().Position() : vec3(0);
        pending->Result = "basket";
      }
      if (pending) {
        pending->ThrowsAfter = session->HoleThrows();
        file.Throws.push_back(*pending);
        pending.reset();
        // Comes after the last throw is in the file, because the check in Finish needs a hole that
        // ends in the basket.
        Finish();
      }
      recording = false;
      break;
    default:
      break;
  }
}

// Fills in what the player put into the throw; Entered adds the landing, the count and the result.
// A missing player, throw record or input leaves the defaults of ReplayThrow.
ReplayThrow ReplayRecorder::Capture(ReplayInput input) const {
  HoleManager* session = HoleManager::Instance();
  ReplayThrow t;
  t.Frame = Time::FrameCount() - startFrame;
  t.Disc = PlayerManager::Instance()->CurrentDisc;
  t.Input = input;
  if (Player* player = session->Player.Get()) {
    if (kestrin::Throw* record = player->Throw.Get()) {
      t.Scale = record->ThrowScale;
      t.Type = record->ThrowType;
      t.Pace = record->ThrowPace;
    }
    // Local poses, root first. An empty chain makes a file that Parse refuses, so such a hole is
    // not kept.
    for (Transform* link : ThrowerChain(*player)) t.Pose.push_back({link->LocalPosition(), link->LocalRotation()});
  }
  if (input == ReplayInput::Meter)
    if (TripleClickMeter* meter = session->TripleClickMeter.Get()) {
      t.MeterPower = meter->PowerValue;
      t.MeterAccuracy = meter->AccuracyValue;
      t.MeterFrames = meterFrames;
    }
  if (input == ReplayInput::Swipe)
    if (SwipeInput* swipe = session->SwipeInput.Get()) {
      t.SwipeModifier = swipe->Modifier;
      t.SwipeHorizontal = swipe->HorizontalModifier;
      // The swipe forgets its ends as it releases; these are the last it held.
      t.SwipeStart = swipe->Complete ? swipe->StartPositionScreen : swipeStart;
      t.SwipeEnd = swipe->Complete ? swipe->EndPositionScreen : swipeEnd;
    }
  return t;
}

void ReplayRecorder::Releasing() {
  if (!recording) return;
  HoleManager* session = HoleManager::Instance();
  const PlayerData& player = PlayerManager::Instance()->CurrentPlayer;
  // The attributes are taken once, at the first release, and stand for the whole hole.
  if (file.Throws.empty()) {
    file.Power = player.Power;
    file.Accuracy = player.Accuracy;
    file.Putting = player.Putting;
    file.Handedness = player.Handedness;
  }
  pending = Capture(session->CurrentThrowInputMethod == ThrowInputMethod::Swipe ? ReplayInput::Swipe
                                                                                 : ReplayInput::Meter);
}

void ReplayRecorder::Finish() {
  // Set before the check and taken back if it fails. A failed write further down leaves it in
  // place.
  last = file;
  // A recording must read back as it was written; one that does not is a fault of ours, logged
  // and not kept.
  try {
    ReplayFile::Parse(file.Text());
  } catch (const ReplayError& e) {
    Log::Warning(std::string("ReplayRecorder: the hole's replay does not read back: ") + e.what());
    last.reset();
    return;
  }
  if (!RecordTo.empty()) {
    try {
      file.Write(RecordTo);
    } catch (const ReplayError& e) {
      // Only logged: the copy in the data folder and the event still follow.
      Log::Error(std::string("ReplayRecorder: ") + e.what());
    }
  }
  if (KeepInDataFolder && Files::HasDataFolder()) Keep(file);
  OnRecorded.Raise(*last);
}

void ReplayRecorder::Keep(const ReplayFile& f) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = Folder();
  // A failure here is not reported by itself; the write below then fails and is logged.
  fs::create_directories(folder, ec);
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // UTC keeps the order of names free of time zone and daylight saving changes.
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  char throws[8];
  std::snprintf(throws, sizeof throws, "t%02d", f.Score());
  std::string code = f.Hole.Text();
  // Names sort by time; the throws ride in the name so the best can be found without reading.
  fs::path name = folder / (std::string(stamp) + "-" + code + "-" + throws + ".kreplay");
  // A second replay with the same second, code and throws gets "-2", the next "-3", so none is
  // overwritten.
  for (int n = 2; fs::exists(name, ec); ++n)
    name = folder / (std::string(stamp) + "-" + code + "-" + throws + "-" + std::to_string(n) + ".kreplay");
  try {
    f.Write(name);
  } catch (const ReplayError& e) {
    Log::Error(std::string("ReplayRecorder: ") + e.what());
    return;
  }
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".kreplay") kept.push_back(e.path());
  std::sort(kept.begin(), kept.end());
  // Reads the number after the last "-t" and stops at the first character that is no digit, so
  // "-t04-2" gives 4. A name without that mark counts as 999 and ranks behind the real scores.
  auto throwsOf = [](const fs::path& p) {
    const std::string s = p.stem().string();
    const size_t at = s.rfind("-t");
    return at == std::string::npos ? 999 : std::atoi(s.c_str() + at + 2);
  };
  std::vector<fs::path> best = kept;
  // The list is in time order and the sort is stable, so among equal throws the older replay ranks
  // first.
  std::stable_sort(best.begin(), best.end(), [&](const fs::path& a, const fs::path& b) { return throwsOf(a) < throwsOf(b); });
  for (const fs::path& p : kept) {
    // The min keeps the iterator inside the list when it holds fewer than KeepLast files.
    const bool recent = std::find(kept.end() - std::min<long>(KeepLast, static_cast<long>(kept.size())), kept.end(), p) != kept.end();
    const bool good =
        std::find(best.begin(), best.begin() + std::min<long>(KeepBest, static_cast<long>(best.size())), p) != best.end();
    // A replay goes only when it is neither among the newest nor among the best. A failed removal
    // leaves the file for the next pass.
    if (!recent && !good) fs::remove(p, ec);
  }
}

}  // namespace kestrin

/*
 * Keeps what the session reports in public lists and counters that a test reads afterwards.
 * Nothing is sent on or called back; the session gets answers only from IsConnected and
 * IsHoleCompleted, which return plain fields.
 */
#pragma once
// A match link that records what the hole session tells it; connected or not as the test sets.
#include <vector>

#include "holeplay/MatchLink.h"

namespace kestrin::testing {

class RecordingMatchLink : public MatchLink {
 public:
  bool connected = true;
  bool holeCompleted = false;
  // Lists grow in call order, so the last entry is the latest state.
  std::vector<MatchPlayerState> states;
  std::vector<bool> scoreShown;
  std::vector<bool> remoteAvatarShown, localAvatarShown;
  std::vector<vec3> localMoves;
  int completeHoleCalls = 0, leavingNotifications = 0, replaysOpened = 0, replaysClosed = 0, logs = 0;

  bool IsConnected() const override { return connected; }
  void Log() override { ++logs; }
  void ShowScore(bool show) override { scoreShown.push_back(show); }
  void SetParticipant(const MatchPlayerState& state) override {
    states.push_back(state);
    // Follows the latest state, so a later one with HoleCompleted false clears it again.
    holeCompleted = state.HoleCompleted;
  }
  // Only counts; IsHoleCompleted does not change until a participant state says so.
  void CompleteHole() override { ++completeHoleCalls; }
  bool IsHoleCompleted() const override { return holeCompleted; }
  void OpenLeavingRoomNotification() override { ++leavingNotifications; }
  void OpenReplay() override { ++replaysOpened; }
  void CloseReplay() override { ++replaysClosed; }
  void ShowRemoteAvatar(bool show) override { remoteAvatarShown.push_back(show); }
  void ShowLocalAvatar(bool show) override { localAvatarShown.push_back(show); }
  void MoveLocalAvatar(vec3 p) override { localMoves.push_back(p); }
};

}  // namespace kestrin::testing

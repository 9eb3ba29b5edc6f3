#pragma once
// What the hole session and the match session say to each other. The match session lives in
// a higher layer, so it implements this and the hole session holds it; the null link is a
// game with no match on: never connected, every call dropped, no event ever raised.
#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/Math.h"

namespace kestrin {

// The local player's state as the hole session reports it after each change.
struct MatchPlayerState {
  vec3 Position{0, 0, 0};  // the lie, rounded to two decimals
  int Throws = 0;
  bool HoleCompleted = false;
};

class MatchLink {
 public:
  virtual ~MatchLink() = default;

  // The match ends the hole: both confirmed the result (the next hole), the room was left, a
  // replay was asked for, an invitation was accepted. The hole session listens while open.
  Event<> OnRoundCompleted;
  Event<> OnForfeit;
  Event<> OnReplayRequested;
  Event<> OnInviteAccepted;

  virtual bool IsConnected() const { return false; }
  // Writes the match's state line to the session log.
  virtual void Log() {}
  virtual void ShowScore(bool) {}
  virtual void SetParticipant(const MatchPlayerState&) {}
  // The local player holed out: the match waits for the other player.
  virtual void CompleteHole() {}
  virtual bool IsHoleCompleted() const { return false; }
  virtual void OpenLeavingRoomNotification() {}
  virtual void OpenReplay() {}
  virtual void CloseReplay() {}
  virtual void ShowRemoteAvatar(bool) {}
  // The local avatar steps aside while the thrower figure plays the hole.
  virtual void ShowLocalAvatar(bool) {}
  virtual void MoveLocalAvatar(vec3) {}

  // The link of a game without a match.
  static MatchLink& None() {
    static MatchLink none;
    return none;
  }

  // Expires with the link, so a holder can tell that it is gone.
  std::weak_ptr<void> Lifetime() const { return lifetime; }

 private:
  std::shared_ptr<void> lifetime = std::make_shared<int>(0);
};

}  // namespace kestrin

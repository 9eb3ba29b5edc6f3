#pragma once
// The platform's game-services provider as the game sees it: signed-in state, a sign-in that
// completes later, scores to leaderboards and achievement unlocks. One backend is current at a
// time; the default is the null backend (never signed in). A real provider plugs in behind the
// same interface.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrin {

class GameServicesProvider {
 public:
  virtual ~GameServicesProvider() = default;
  virtual bool SignedIn() const = 0;
  // Starts a sign-in unless one is under way; SignedIn() turns true later if it succeeds.
  virtual void StartSignIn() = 0;
  virtual void SubmitScore(const std::string& leaderboardId, int64_t score) = 0;
  // Reports the achievement as 100 % complete.
  virtual void UnlockAchievement(const std::string& achievementId) = 0;
  // The provider's own screens and sign-out; a provider without them leaves these as they are.
  virtual void SignOut() {}
  virtual void ShowLeaderboards() {}
  virtual void ShowAchievements() {}
  virtual void ShowSavedGames() {}
};

// Not signed in, ever: every call is dropped and a sign-in attempt fails at once.
class NullGameServices : public GameServicesProvider {
 public:
  bool SignedIn() const override { return false; }
  void StartSignIn() override { ++signInAttempts; }
  void SubmitScore(const std::string&, int64_t) override {}
  void UnlockAchievement(const std::string&) override {}
  int SignInAttempts() const { return signInAttempts; }

 private:
  int signInAttempts = 0;
};

// Records every call in order, for tests; signed in or not as the test sets it.
class RecordingGameServices : public GameServicesProvider {
 public:
  struct Call {
    std::string kind;  // "sign-in", "sign-out", "score", "achievement"
    std::string id;
    int64_t value = 0;
  };
  bool signedIn = true;
  std::vector<Call> calls;

  bool SignedIn() const override { return signedIn; }
  void StartSignIn() override { calls.push_back({"sign-in", {}, 0}); }
  void SignOut() override { calls.push_back({"sign-out", {}, 0}); }
  void SubmitScore(const std::string& id, int64_t score) override { calls.push_back({"score", id, score}); }
  void UnlockAchievement(const std::string& id) override { calls.push_back({"achievement", id, 0}); }
  std::vector<std::string> Ids(const std::string& kind) const {
    std::vector<std::string> ids;
    for (const Call& c : calls)
      if (c.kind == kind) ids.push_back(c.id);
    return ids;
  }
};

class GameServices {
 public:
  // The current backend; the null backend until one is installed.
  static GameServicesProvider& Provider();
  // Installs a backend (nullptr restores the null backend).
  static void Install(std::shared_ptr<GameServicesProvider> provider);
};

}  // namespace kestrin

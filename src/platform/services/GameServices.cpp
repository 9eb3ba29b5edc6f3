/*
 * Holds the game-services provider that the whole program uses, and supplies the null backend that
 * stands in until a real one is installed. The null backend contacts nothing: its requests call
 * their callback before returning, with a not_signed_in failure and empty data, while sign-out
 * succeeds and a quick game does nothing.
 */
#include "platform/services/GameServices.h"

namespace kestrin {

namespace {
// Built on first use, so it is ready even for code that runs during static initialisation.
// Returning a reference lets Install replace the provider in place.
std::shared_ptr<GameServicesProvider>& Current() {
  static std::shared_ptr<GameServicesProvider> provider = std::make_shared<NullGameServices>();
  return provider;
}

ServicesStatus NotSignedIn() {
  return ServicesStatus::Failure("not_signed_in", "There is no game-services provider on this device.");
}

// The extra arguments are the empty results that the callback's signature expects after the
// status; an empty callback is skipped.
template <typename Callback, typename... Rest>
void Fail(const Callback& done, const Rest&... rest) {
  if (done) done(NotSignedIn(), rest...);
}
}  // namespace

void NullGameServices::SignIn(SignInCallback done) {
  // Attempts are counted although each one fails.
  ++signInAttempts;
  Fail(done, ServicesUser{});
}

void NullGameServices::SignOut(StatusCallback done) {
  // Nobody is signed in, so signing out has already been achieved.
  if (done) done(ServicesStatus::Success());
}

void NullGameServices::SubmitScore(const std::string&, int64_t, StatusCallback done) { Fail(done); }
void NullGameServices::LoadTopScores(const std::string&, int, TopScoresCallback done) { Fail(done, LeaderboardPage{}); }
void NullGameServices::UnlockAchievement(const std::string&, StatusCallback done) { Fail(done); }
void NullGameServices::LoadAchievements(AchievementsCallback done) { Fail(done, std::vector<AchievementState>{}); }
void NullGameServices::ListSavedGames(SavedGamesCallback done) { Fail(done, std::vector<SavedGameMeta>{}); }
void NullGameServices::OpenSavedGame(const std::string&, SavedGameOpen, SavedGameCallback done) {
  Fail(done, SavedGameMeta{});
}
void NullGameServices::CommitSavedGame(const std::string&, const std::string&, std::vector<uint8_t>,
                                       SavedGameCallback done) {
  Fail(done, SavedGameMeta{});
}
void NullGameServices::ReadSavedGame(const std::string&, SavedGameBytesCallback done) {
  Fail(done, SavedGameMeta{}, std::vector<uint8_t>{});
}
void NullGameServices::DeleteSavedGame(const std::string&, StatusCallback done) { Fail(done); }

// The lobby opens only when signed in, so no room is ever asked of the null backend.
void NullGameServices::CreateQuickGame(int, int, int, RoomListener*) {}

void NullGameServices::SendMessageToAll(bool, const std::vector<uint8_t>&, StatusCallback done) { Fail(done); }
void NullGameServices::LoadOnlinePlayers(PlayersCallback done) { Fail(done, std::vector<OnlinePlayer>{}); }
void NullGameServices::Invite(const std::string&, int, RoomListener*, StatusCallback done) { Fail(done); }
void NullGameServices::LoadInvitations(InvitationsCallback done) { Fail(done, std::vector<Invitation>{}); }
void NullGameServices::AcceptInvitation(const std::string&, RoomListener*, StatusCallback done) { Fail(done); }
void NullGameServices::DeclineInvitation(const std::string&, StatusCallback done) { Fail(done); }

// Fetch it anew for each use: Install may release the provider behind an older reference.
GameServicesProvider& GameServices::Provider() { return *Current(); }

void GameServices::Install(std::shared_ptr<GameServicesProvider> provider) {
  // A null argument brings back the null backend, so Provider always has an object to return.
  Current() = provider ? std::move(provider) : std::make_shared<NullGameServices>();
}

}  // namespace kestrin

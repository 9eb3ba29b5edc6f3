/*
 * Starts the game's online services as at launch and signs in through whatever provider that
 * leaves installed. Without an address the game runs its own embedded server, while an address
 * makes it connect to that server using a token file. Start() reports trouble through Problem()
 * instead of throwing, so the tests look there before signing in. SignIn() has to pump frames,
 * because the answer does not come inside the call.
 */
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "core/LogManager.h"
#include "persistence/DatabaseFixture.h"
#include "platform/FrameLoop.h"
#include "platform/services/GameServices.h"
#include "startup/ServicesBoot.h"

namespace kestrin::testing {
namespace {

class ServicesBootTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Settings::Override("services_address", "");
    // The session log, to look for what must never be in it.
    World::Get().CreateObject("LogManager")->AddComponent<LogManager>();
  }
  void TearDown() override {
    GameServices::Install(nullptr);
    DatabaseFixture::TearDown();
  }
  // Signs in through the installed provider, pumping frames until it answers.
  bool SignIn(ServicesUser& user) {
    bool answered = false, ok = false;
    GameServices::Provider().SignIn([&](const ServicesStatus& s, const ServicesUser& u) {
      answered = true;
      ok = s.ok;
      user = u;
    });
    FrameLoop loop{World::Get()};
    // Gives up after 500 rounds, about 2.5 seconds of sleeping, and then returns false because ok
    // was never set. The sleep gives the server real time to answer, which stepping the loop alone
    // would not.
    for (int i = 0; i < 500 && !answered; ++i) {
      loop.Step(0.01);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ok;
  }
  static std::string ReadAll(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so callers have to check for that
    // themselves.
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(ServicesBootTest, AFreshDataFolderGetsALocalPlayerThatSignsInAndKeepsItsNameNextTime) {
  std::string token;
  {
    // Kept in a block of its own, so that this boot is dropped before the second one starts on the
    // same data folder.
    auto boot = ServicesBoot::Start();
    ASSERT_TRUE(boot->Problem().empty()) << boot->Problem();
    EXPECT_TRUE(boot->Embedded());
    EXPECT_GT(boot->Port(), 0);
    struct stat info{};
    ASSERT_EQ(::stat(ServicesBoot::TokenFile().c_str(), &info), 0);
    // st_mode also holds the file type, and the mask leaves just the permission bits to compare.
    EXPECT_EQ(info.st_mode & 0777, 0600) << "only the player may read the token";
    token = ReadAll(ServicesBoot::TokenFile());
    ServicesUser user;
    ASSERT_TRUE(SignIn(user));
    EXPECT_EQ(user.Name, "Player");
    EXPECT_FALSE(user.Id.empty());
  }
  auto again = ServicesBoot::Start();
  ASSERT_TRUE(again->Problem().empty()) << again->Problem();
  EXPECT_EQ(ReadAll(ServicesBoot::TokenFile()), token) << "the second start reuses the player";
  ServicesUser user;
  ASSERT_TRUE(SignIn(user));
  EXPECT_EQ(user.Name, "Player");

  // Neither the token nor the key is written to the session log.
  std::string trimmed = token.substr(0, token.find('\n'));
  // An empty text is found in every string, so the search below would fail without saying why.
  ASSERT_FALSE(trimmed.empty());
  std::string log = SessionLog();
  // Comes before the two searches that must find nothing: they would pass just as well on a log
  // that was empty or never written.
  ASSERT_NE(log.find("signed in: Player"), std::string::npos) << "the server's lines reach the log";
  EXPECT_EQ(log.find(trimmed), std::string::npos);
  EXPECT_EQ(log.find(kTestKey), std::string::npos);
}

TEST_F(ServicesBootTest, AnAddressWithoutATokenFileLeavesTheGameWithoutServicesAndSaysWhy) {
  Settings::Override("services_address", "127.0.0.1:9");
  Settings::Override("services_token_file", (dir / "missing.token").string());
  auto boot = ServicesBoot::Start();
  EXPECT_FALSE(boot->Embedded());
  // The message has to name the file, so the player can tell what is missing.
  EXPECT_NE(boot->Problem().find("missing.token"), std::string::npos) << boot->Problem();
  ServicesUser user;
  // Provider() can still be called when the start has failed, and it reports that nobody is signed
  // in.
  EXPECT_FALSE(GameServices::Provider().SignedIn());
}

TEST_F(ServicesBootTest, TheGameConnectsToTheServerTheAddressNames) {
  // A second game's embedded server stands in for a shared one.
  auto host = ServicesBoot::Start();
  ASSERT_TRUE(host->Problem().empty());
  // Takes out the provider the host's start installed, so that the sign-in below goes through the
  // guest's connection. The host itself stays alive to the end of the test, since it is the
  // server.
  GameServices::Install(nullptr);
  Settings::Override("services_address", "127.0.0.1:" + std::to_string(host->Port()));
  Settings::Override("services_token_file", ServicesBoot::TokenFile());
  // The token file belongs to the host's player, so the guest has to present the same name with
  // it.
  Settings::Override("services_player", host->PlayerName());
  auto guest = ServicesBoot::Start();
  ASSERT_TRUE(guest->Problem().empty()) << guest->Problem();
  EXPECT_FALSE(guest->Embedded());
  ServicesUser user;
  ASSERT_TRUE(SignIn(user));
  EXPECT_EQ(user.Name, host->PlayerName());
}

}  // namespace
}  // namespace kestrin::testing

// A purchase or a trash is all or nothing: killed at any of its writes, or failing at any of
// them, the file holds either the whole action or none of it, so coins and discs agree.
#include <signal.h>
#include <sqlcipher/sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "equipment/MoldShopOffer.h"
#include "persistence/DatabaseFixture.h"

namespace kestrin::testing {
namespace {

// die() ends the process on the spot, inside the statement that calls it: as if the phone
// killed the game there. Registered on every connection the child opens.
void Die(sqlite3_context*, int, sqlite3_value**) { ::kill(::getpid(), SIGKILL); }
int RegisterDie(sqlite3* db, const char**, const sqlite3_api_routines*) {
  return sqlite3_create_function(db, "die", 0, SQLITE_UTF8, nullptr, Die, nullptr, nullptr);
}

struct Snapshot {
  int discs, playerDiscs, money;
  bool operator==(const Snapshot&) const = default;
};

class PurchaseKillTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Start();
  }
  Snapshot Now() { return {Count("Discs"), Count("PlayerDiscs"), std::stoi(Scalar("SELECT Money FROM Players;"))}; }
  void Execute(const std::string& sql) {
    Connection c(Live());
    c.Execute(sql);
  }
  // Runs `action` in a child that dies where the trigger fires; true when it was killed.
  template <typename Action>
  bool KilledIn(Action action) {
    pid_t child = ::fork();
    if (child == 0) {
      sqlite3_auto_extension(reinterpret_cast<void (*)()>(RegisterDie));
      try {
        action();
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  PlayerData PaidPlayer(int price) {
    PlayerData player = DataAccess::GetPlayerData();
    player.Money -= price;
    return player;
  }
  DiscData ShopDisc() { return MoldShopOffer::GetRandomMoldDiscs(DataAccess::GetMolds("Fling").at(0), 1, 1, 5).at(0); }
};

// Where the action can be cut: before or after each of its writes.
const char* kBuyPoints[] = {"BEFORE INSERT ON Discs",      "AFTER INSERT ON Discs",    "BEFORE INSERT ON PlayerDiscs",
                            "AFTER INSERT ON PlayerDiscs", "BEFORE UPDATE ON Players", "AFTER UPDATE ON Players"};
const char* kTrashPoints[] = {"BEFORE DELETE ON PlayerDiscs", "AFTER DELETE ON PlayerDiscs", "BEFORE DELETE ON Discs",
                              "AFTER DELETE ON Discs"};

TEST_F(PurchaseKillTest, AKilledPurchaseLeavesNeitherAnUnpaidDiscNorLostCoins) {
  DataAccess::SavePlayerData([&] {
    PlayerData p = DataAccess::GetPlayerData();
    p.Money = 100;
    return p;
  }());
  const DiscData disc = ShopDisc();
  const Snapshot before = Now();
  const Snapshot bought{before.discs + 1, before.playerDiscs + 1, before.money - disc.Value()};
  for (const char* point : kBuyPoints) {
    SCOPED_TRACE(point);
    Execute(std::string("CREATE TRIGGER cut ") + point + " BEGIN SELECT die(); END;");
    EXPECT_TRUE(KilledIn([&] {
      DiscData d = disc;
      DataAccess::BuyDisc(d, 1, PaidPlayer(d.Value()));
    }));
    Execute("DROP TRIGGER cut;");
    // The next connection rolls the cut transaction back.
    EXPECT_EQ(Now(), before);
  }
  // Uncut, the whole purchase is in.
  DiscData d = disc;
  EXPECT_GE(DataAccess::BuyDisc(d, 1, PaidPlayer(d.Value())), 5);
  EXPECT_EQ(Now(), bought);
}

TEST_F(PurchaseKillTest, AKilledTrashLeavesNoOrphanRow) {
  const DiscData disc = DataAccess::GetPlayerDiscs().at(1);
  const Snapshot before = Now();
  for (const char* point : kTrashPoints) {
    SCOPED_TRACE(point);
    Execute(std::string("CREATE TRIGGER cut ") + point + " BEGIN SELECT die(); END;");
    EXPECT_TRUE(KilledIn([&] { DataAccess::TrashDisc(disc, 1); }));
    Execute("DROP TRIGGER cut;");
    EXPECT_EQ(Now(), before);
  }
  DataAccess::TrashDisc(disc, 1);
  EXPECT_EQ(Now(), (Snapshot{before.discs - 1, before.playerDiscs - 1, before.money}));
  EXPECT_EQ(Scalar("SELECT count(*) FROM PlayerDiscs WHERE DiscId NOT IN (SELECT Id FROM Discs);"), "0");
}

TEST_F(PurchaseKillTest, AFailingWriteUndoesTheWritesBeforeIt) {
  struct Case {
    const char* point;
    std::function<void()> action;
  };
  const DiscData shop = ShopDisc();
  const DiscData owned = DataAccess::GetPlayerDiscs().at(2);
  const std::vector<Case> cases = {
      {"BEFORE INSERT ON PlayerDiscs",
       [&] {
         DiscData d = shop;
         DataAccess::BuyDisc(d, 1, PaidPlayer(5));
       }},
      {"BEFORE UPDATE ON Players",
       [&] {
         DiscData d = shop;
         DataAccess::BuyDisc(d, 1, PaidPlayer(5));
       }},
      {"BEFORE DELETE ON Discs", [&] { DataAccess::TrashDisc(owned, 1); }},
      {"BEFORE UPDATE ON Players", [&] { DataAccess::BuyCourse(1, 1, PaidPlayer(20)); }},
      {"BEFORE UPDATE ON Biomes", [&] { DataAccess::BuyCourse(1, 1, PaidPlayer(20)); }},
      {"BEFORE UPDATE ON Players", [&] { DataAccess::BuyTee(0, 2, PaidPlayer(15)); }},
  };
  const std::string opened = "SELECT Open FROM Courses WHERE CourseId = 1;";
  const std::string tee = "SELECT TeeBlueOpen FROM CourseConfiguration WHERE CourseId = 0;";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    const Snapshot before = Now();
    Execute(std::string("CREATE TRIGGER fail ") + c.point + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_THROW(c.action(), std::exception);
    Execute("DROP TRIGGER fail;");
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(Scalar(opened), "0");
    EXPECT_EQ(Scalar(tee), "0");
  }
}

}  // namespace
}  // namespace kestrin::testing

/*
 * Checks the table that turns a throw count into a result's name, statistic and pay. One test
 * reads the packaged table through Get and compares chosen rows. The other feeds Parse a small
 * valid document with one fault at a time and expects an error that gives the path of the faulty
 * field.
 */
#include "holeplay/HoleResultTable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kestrin {
namespace {

using json = nlohmann::json;

// The smallest document the tests need: two listed rows, for one and two throws, so a count of 3
// already falls to Otherwise.
json Minimal() {
  json row = {{"Text", "Par"}, {"Statistic", "HOLERESULT_PARS"}, {"XP", 7}, {"Coins", 1}, {"LengthBonus", true}};
  return {{"ByThrows", {row, row}}, {"Otherwise", row}, {"BlueBonus", {{"XP", 2}, {"Coins", 1}}}};
}

TEST(HoleResultTableTest, ThePackagedTableNamesAndPaysEachThrowCount) {
  const HoleResultTable& t = HoleResultTable::Get();
  struct Case {
    int throws;
    const char* text;
    const char* statistic;
    int xp, coins;
    bool bonus;
  } cases[] = {{1, "Ace!!", "HOLERESULT_ACES", 50, 10, true},
               {3, "Par", "HOLERESULT_PARS", 7, 1, true},
               {4, "Bogey", "HOLERESULT_BOGEYS", 3, 0, false},
               {6, "Triple Bogey", "HOLERESULT_MORE", 2, 0, false},
               {7, "Nice Try!", "HOLERESULT_MORE", 2, 0, false},
               {0, "Nice Try!", "HOLERESULT_MORE", 2, 0, false}};
  // Counts of 0 and 7 both get the last resort row, so a count below the list is handled like one
  // past its end.
  for (const Case& c : cases) {
    const HoleResultRow& row = t.RowFor(c.throws);
    EXPECT_STREQ(row.Text, c.text) << c.throws;
    EXPECT_STREQ(row.StatisticName, c.statistic) << c.throws;
    EXPECT_EQ(row.XP, c.xp) << c.throws;
    EXPECT_EQ(row.Coins, c.coins) << c.throws;
    EXPECT_EQ(row.LengthBonus, c.bonus) << c.throws;
  }
  EXPECT_EQ(t.BlueBonusXP(), 2);
  EXPECT_EQ(t.BlueBonusCoins(), 1);
}

TEST(HoleResultTableTest, EachFaultNamesTheField) {
  struct Case {
    void (*spoil)(json&);
    const char* message;
  } cases[] = {
      {[](json& d) { d["ByThrows"][1]["Coins"] = -1; }, "x.json.ByThrows[1].Coins: expected 0 to 1000000"},
      {[](json& d) { d["ByThrows"][0].erase("Statistic"); }, "x.json.ByThrows[0].Statistic: missing"},
      {[](json& d) { d["Otherwise"]["Xp"] = 2; }, "x.json.Otherwise.Xp: no such field"},
      {[](json& d) { d["ByThrows"] = json::array(); }, "x.json.ByThrows: expected a list"},
      {[](json& d) { d.erase("BlueBonus"); }, "x.json.BlueBonus: missing"},
      {[](json& d) { d["BlueBonus"]["XP"] = "two"; }, "x.json.BlueBonus.XP: expected a whole number"},
  };
  for (const Case& c : cases) {
    // A fresh document for each case, so that faults don't add up.
    json doc = Minimal();
    c.spoil(doc);
    try {
      HoleResultTable::Parse(doc.dump(), "x.json");
      // Reached only when Parse let the spoiled document through.
      ADD_FAILURE() << c.message << ": accepted";
    } catch (const std::runtime_error& e) {
      // Looks for the message anywhere in the error, so text around it does no harm.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  HoleResultTable t = HoleResultTable::Parse(Minimal().dump(), "x.json");
  EXPECT_STREQ(t.RowFor(3).Text, "Par");  // past the two listed: the last resort
}

}  // namespace
}  // namespace kestrin

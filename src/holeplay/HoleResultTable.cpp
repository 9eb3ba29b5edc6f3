/*
 * Turns a JSON description of hole results into a table that is looked up by number of throws.
 * Parse, for given text, and Get, for the game's own file, both go through FromJson, so the same
 * checks apply to either source. RowFor then picks a row from the finished table.
 */
#include "holeplay/HoleResultTable.h"

#include <set>

#include "platform/Files.h"

namespace kestrin {

namespace {
using namespace content;

// The rows hand out plain text pointers; the texts live here, never moved or freed.
const char* Kept(const std::string& text) {
  // A set keeps each string in its own node, so later inserts leave earlier c_str() pointers
  // valid, which a growing vector would not. A repeated text gets the pointer already stored.
  static std::set<std::string> kept;
  return kept.insert(text).first->c_str();
}

int Amount(const json& v, const std::string& where) {
  int n = Whole(v, where);
  if (n < 0 || n > 1000000) Fail(where, "expected 0 to 1000000");
  return n;
}

HoleResultRow Row(const json& v, const std::string& where) {
  // The null pointers mark texts not yet read, for the two checks below. The amounts and
  // LengthBonus have no such check and start at 0, 0 and false.
  HoleResultRow row{nullptr, nullptr, 0, 0, false};
  Members(v, where,
          {{"Text", [&](const json& x, const std::string& w) { row.Text = Kept(Name(x, w)); }},
           {"Statistic", [&](const json& x, const std::string& w) { row.StatisticName = Kept(Name(x, w)); }},
           {"XP", [&](const json& x, const std::string& w) { row.XP = Amount(x, w); }},
           {"Coins", [&](const json& x, const std::string& w) { row.Coins = Amount(x, w); }},
           {"LengthBonus", [&](const json& x, const std::string& w) { row.LengthBonus = Flag(x, w); }}});
  if (!row.Text) Fail(where + ".Text", "missing");
  if (!row.StatisticName) Fail(where + ".Statistic", "missing");
  return row;
}
}  // namespace

HoleResultTable HoleResultTable::FromJson(const json& root, const std::string& source) {
  HoleResultTable table;
  // A row or an amount cannot show whether it was read, so these flags record that the keys were
  // seen.
  bool otherwise = false, bonus = false;
  Members(root, source,
          {{"Comment", [](const json& x, const std::string& w) { Name(x, w); }},
           {"ByThrows",
            [&](const json& x, const std::string& w) {
              if (!x.is_array() || x.empty()) Fail(w, "expected a list of results, one per throw count");
              // Order carries the meaning: the first entry is for one throw, the second for two.
              // The index goes into the path that errors report.
              for (size_t i = 0; i < x.size(); ++i) table.byThrows.push_back(Row(x[i], w + "[" + std::to_string(i) + "]"));
            }},
           {"Otherwise", [&](const json& x, const std::string& w) { table.otherwise = Row(x, w), otherwise = true; }},
           {"BlueBonus", [&](const json& x, const std::string& w) {
              // Records only that the object is there; its XP and Coins are not checked for
              // presence.
              bonus = true;
              Members(x, w,
                      {{"XP", [&](const json& y, const std::string& u) { table.blueBonusXP = Amount(y, u); }},
                       {"Coins", [&](const json& y, const std::string& u) { table.blueBonusCoins = Amount(y, u); }}});
            }}});
  if (table.byThrows.empty()) Fail(source + ".ByThrows", "missing");
  if (!otherwise) Fail(source + ".Otherwise", "missing");
  if (!bonus) Fail(source + ".BlueBonus", "missing");
  return table;
}

HoleResultTable HoleResultTable::Parse(const std::string& text, const std::string& source) {
  return FromJson(content::Parse(text, source), source);
}

const HoleResultTable& HoleResultTable::Get() {
  // Loaded on the first call and kept, so later edits to the file have no effect while the program
  // runs. If loading throws, the next call tries again.
  static const HoleResultTable table = [] {
    const auto file = Files::AssetsFolder() / "hole_results.json";
    return FromJson(content::Read(file), file.string());
  }();
  return table;
}

const HoleResultRow& HoleResultTable::RowFor(int throws) const {
  // With 5 rows, 1 throw gives index 0 and 5 throws index 4, while 0 or 6 fall through to the
  // otherwise row.
  if (throws >= 1 && throws <= static_cast<int>(byThrows.size())) return byThrows[static_cast<size_t>(throws - 1)];
  return otherwise;
}

}  // namespace kestrin

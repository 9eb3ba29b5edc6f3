#pragma once
// The hole results table: what a hole of so many throws is called, which counter it adds to and
// what it pays, with the blue tee and basket bonus; read once from assets/hole_results.json.
#include <string>
#include <vector>

#include "platform/ContentFile.h"

namespace kestrin {

struct HoleResultRow {
  const char* Text;           // stable for the life of the process
  const char* StatisticName;  // the statistics key the result counts in
  int XP;
  int Coins;
  bool LengthBonus;  // the blue tee and basket add their bonus
};

class HoleResultTable {
 public:
  // The packaged table, read on first use.
  static const HoleResultTable& Get();
  // Throws std::runtime_error naming `source` and the field at fault.
  static HoleResultTable Parse(const std::string& text, const std::string& source);

  // The row for a throw count: by position for 1 .. the listed rows, else the last resort.
  const HoleResultRow& RowFor(int throws) const;
  int BlueBonusXP() const { return blueBonusXP; }
  int BlueBonusCoins() const { return blueBonusCoins; }

 private:
  static HoleResultTable FromJson(const content::json& root, const std::string& source);

  std::vector<HoleResultRow> byThrows;
  HoleResultRow otherwise{"", "", 0, 0, false};
  int blueBonusXP = 0;
  int blueBonusCoins = 0;
};

}  // namespace kestrin

/*
 * Turns JSON text into a ServerConfig and tells what a board id means under it. Load reads a file
 * and hands it to Parse, which goes section by section, keeps the struct's defaults for optional
 * keys that are missing, and throws at the first bad value. LookUpBoard then works on the result
 * and counts on a rule that Parse enforces: no family's prefix overlaps another's or covers a
 * named leaderboard. A configuration filled in by hand does not pass these checks.
 */
#include "server/ServerConfig.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace kestrin::server {

// Ranges are spelled out, so the locale plays no part and bytes outside ASCII are refused.
bool ValidServiceId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.';
    if (!ok) return false;
  }
  return true;
}

bool ValidVideoMode(const std::string& m) {
  return m == "complete" || m == "earlyClose" || m == "leftApplication" || m == "fail";
}

const char* ToString(BoardFamily::Kind kind) { return kind == BoardFamily::Kind::Daily ? "daily" : "course"; }

// Checks the shape, then the calendar, then counts the days. 2024-03-01 gives 19783; 2024-02-30
// gives nullopt.
std::optional<int64_t> DayNumber(const std::string& d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return std::nullopt;
  // Every other position must be a digit before std::stoi runs, which would otherwise accept a
  // sign or a space, or throw.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (d[i] < '0' || d[i] > '9') return std::nullopt;
  int y = std::stoi(d.substr(0, 4)), m = std::stoi(d.substr(5, 2)), day = std::stoi(d.substr(8, 2));
  if (y < 1970 || m < 1 || m > 12 || day < 1) return std::nullopt;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year, 2100 is not.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (day > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
  // Days from the civil date (proleptic Gregorian).
  y -= m <= 2;
  int64_t era = y / 400;
  int64_t yoe = y - era * 400;
  // Day of that March-based year: March 1 is 0, January 1 is 306, February 1 is 337.
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days. For 1970-01-01, era 4 gives 584388 and doe is 135080; their sum is
  // 719468, so the result is 0.
  return era * 146097 + doe - 719468;
}

namespace {
// A course suffix is 16 hex digits in lower case only, so one board cannot appear under two
// spellings.
bool ValidSuffix(BoardFamily::Kind kind, const std::string& s) {
  if (kind == BoardFamily::Kind::Daily) return DayNumber(s).has_value();
  return s.size() == 16 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}
}  // namespace

// Tries the named boards first, then the families. With a daily prefix "day-", "day-2024-02-29" is
// Family and "day-2024-02-30" is Malformed; an id that matches nothing stays Unknown. Whether a
// day is open for scores is not tested here.
BoardLookup LookUpBoard(const ServerConfig& config, const std::string& id) {
  BoardLookup out;
  if (!ValidServiceId(id)) {
    out.result = BoardLookup::Result::Malformed;
    return out;
  }
  if (std::find(config.leaderboards.begin(), config.leaderboards.end(), id) != config.leaderboards.end()) {
    out.result = BoardLookup::Result::Configured;
    return out;
  }
  for (const BoardFamily& f : config.boardFamilies) {
    if (id.compare(0, f.prefix.size(), f.prefix) != 0) continue;
    // Points into config, so the result is good only while that configuration lives and its
    // families stay unchanged. It is set for a malformed suffix too.
    out.family = &f;
    out.suffix = id.substr(f.prefix.size());
    out.result = ValidSuffix(f.kind, out.suffix) ? BoardLookup::Result::Family : BoardLookup::Result::Malformed;
    // Prefixes do not overlap, so no later family could match and the first one decides.
    return out;
  }
  return out;
}

namespace {
// A missing key gives an empty list. An entry that is not a string throws a JSON exception, which
// Parse turns into its own kind.
std::vector<std::string> Ids(const nlohmann::json& j, const char* key) {
  std::vector<std::string> out;
  if (!j.contains(key)) return out;
  for (auto& v : j.at(key)) {
    std::string id = v.get<std::string>();
    if (!ValidServiceId(id)) throw std::invalid_argument(std::string(key) + ": '" + id + "' is not a valid id");
    out.push_back(id);
  }
  return out;
}
}  // namespace

ServerConfig ServerConfig::Parse(const std::string& text) {
  ServerConfig c;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::invalid_argument("the configuration is not a JSON object");
    // Read before the families, whose check below compares their prefixes with these names.
    c.leaderboards = Ids(j, "leaderboards");
    c.achievements = Ids(j, "achievements");
    if (j.contains("boardFamilies")) {
      for (auto& f : j.at("boardFamilies")) {
        BoardFamily family;
        std::string kind = f.at("kind").get<std::string>();
        if (kind == "daily") family.kind = BoardFamily::Kind::Daily;
        else if (kind != "course") throw std::invalid_argument("boardFamilies: the kind '" + kind + "' is unknown (course or daily)");
        family.prefix = f.at("prefix").get<std::string>();
        size_t suffix = family.kind == BoardFamily::Kind::Daily ? 10 : 16;
        // Zeros stand in for the suffix, so one call checks both the characters and the full
        // length: a course prefix may have up to 48 characters, a daily one up to 54.
        if (family.prefix.empty() || !ValidServiceId(family.prefix + std::string(suffix, '0')))
          throw std::invalid_argument("boardFamilies: the prefix '" + family.prefix + "' cannot begin a valid id");
        family.requireReplay = f.value("requireReplay", family.requireReplay);
        // A day's boards take scores for a few days only, so a player's count of them grows by
        // playing; course boards are the ones a player could make without end.
        if (family.kind == BoardFamily::Kind::Daily) family.maxBoardsPerPlayer = 0;
        // Read after the daily default is set, so a number in the file wins over it, while a
        // course family without one keeps 1000.
        family.maxBoardsPerPlayer = f.value("maxBoardsPerPlayer", family.maxBoardsPerPlayer);
        family.dayWindow = f.value("dayWindow", family.dayWindow);
        if (family.maxBoardsPerPlayer < 0 || family.dayWindow < 0 || family.dayWindow > 366)
          throw std::invalid_argument("boardFamilies: maxBoardsPerPlayer is 0 or more, dayWindow 0 to 366");
        // Compared both ways: "day-" and "day-x-" clash in either order, and so do two equal
        // prefixes. Otherwise the order of the list would decide which family a board belongs to.
        for (auto& other : c.boardFamilies)
          if (other.prefix.compare(0, family.prefix.size(), family.prefix) == 0 ||
              family.prefix.compare(0, other.prefix.size(), other.prefix) == 0)
            throw std::invalid_argument("boardFamilies: the prefixes '" + other.prefix + "' and '" + family.prefix +
                                        "' overlap");
        // A named board inside a family would be found as Configured and so escape the family's
        // rules.
        for (auto& board : c.leaderboards)
          if (board.compare(0, family.prefix.size(), family.prefix) == 0)
            throw std::invalid_argument("boardFamilies: the leaderboard '" + board + "' lies in the family '" +
                                        family.prefix + "'");
        c.boardFamilies.push_back(family);
      }
    }
    if (j.contains("replays")) {
      auto& r = j.at("replays");
      c.maxReplays = r.value("maxCount", c.maxReplays);
      c.maxReplayBytes = r.value("maxBytes", c.maxReplayBytes);
      if (c.maxReplays < 1 || c.maxReplays > 100 || c.maxReplayBytes < 1 || c.maxReplayBytes > (int64_t{8} << 20))
        throw std::invalid_argument("replays: maxCount is 1 to 100, maxBytes 1 to 8 MiB");
    }
    if (j.contains("video")) {
      auto& v = j.at("video");
      c.video.loadDelayMs = v.value("loadDelayMs", c.video.loadDelayMs);
      c.video.stepDelayMs = v.value("stepDelayMs", c.video.stepDelayMs);
      c.video.mode = v.value("mode", c.video.mode);
      c.video.rewardAmount = v.value("rewardAmount", c.video.rewardAmount);
      c.video.rewardType = v.value("rewardType", c.video.rewardType);
      if (!ValidVideoMode(c.video.mode)) throw std::invalid_argument("video.mode '" + c.video.mode + "' is unknown");
      if (c.video.loadDelayMs < 0 || c.video.stepDelayMs < 0)
        throw std::invalid_argument("video delays cannot be negative");
    }
    if (j.contains("surveys")) {
      for (auto& s : j.at("surveys")) {
        // Both keys are required: at() throws when one is missing, unlike value() above, which
        // falls back to a default.
        Survey survey{s.at("id").get<std::string>(), s.at("reward").get<int64_t>()};
        if (!ValidServiceId(survey.id)) throw std::invalid_argument("surveys: '" + survey.id + "' is not a valid id");
        if (survey.reward < 1 || survey.reward > 10000)
          throw std::invalid_argument("surveys: a reward is 1 to 10000");
        c.surveys.push_back(survey);
      }
    }
  } catch (const nlohmann::json::exception& e) {
    // Gives callers one exception type for broken JSON, missing keys and wrong types; the
    // invalid_argument errors thrown above pass through unchanged.
    throw std::invalid_argument(e.what());
  }
  return c;
}

// A file that cannot be opened and one that does not parse both end in a runtime_error with the
// path in it. An empty file counts as broken JSON.
ServerConfig ServerConfig::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the configuration " + path);
  std::stringstream text;
  text << in.rdbuf();
  try {
    return Parse(text.str());
  } catch (const std::exception& e) {
    throw std::runtime_error("the configuration " + path + " is not valid: " + e.what());
  }
}

}  // namespace kestrin::server

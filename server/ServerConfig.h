#pragma once
// What a services server offers: its leaderboards (named ones and families of boards that come
// into being with their first score), achievements, the simulated video and the surveys. Read from a JSON file (docs/services-protocol.md, "The server's configuration") or
// filled in by the program that embeds the server.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrin::server {

// Boards made on demand: a prefix and a strict suffix pattern per kind.
struct BoardFamily {
  enum class Kind { Course, Daily };
  Kind kind = Kind::Course;
  std::string prefix;
  // A submission must carry replays, which the server checks (refused when it cannot).
  bool requireReplay = false;
  // Boards of this family one player may hold scores on; 0: no cap (a daily family's default,
  // its day window bounds it).
  int64_t maxBoardsPerPlayer = 1000;
  // Daily boards take scores only for days this close to the server's UTC day.
  int dayWindow = 1;
};

struct ServerConfig {
  std::vector<std::string> leaderboards;
  std::vector<BoardFamily> boardFamilies;
  // Replays one submission may carry, and the bytes of each.
  int maxReplays = 18;
  int64_t maxReplayBytes = 1 << 20;
  std::vector<std::string> achievements;
  struct Video {
    int loadDelayMs = 500;
    int stepDelayMs = 100;
    std::string mode = "complete";  // complete, earlyClose, leftApplication, fail
    int64_t rewardAmount = 1;
    std::string rewardType = "coins";
  } video;
  struct Survey {
    std::string id;
    int64_t reward = 0;
  };
  std::vector<Survey> surveys;

  // Throws with the reason (naming the path) when the file is missing or not a valid configuration.
  static ServerConfig Load(const std::string& path);
  static ServerConfig Parse(const std::string& text);
};

// 1 to 64 of A-Z a-z 0-9 _ - . (leaderboard, achievement and survey ids).
bool ValidServiceId(const std::string& id);
bool ValidVideoMode(const std::string& mode);
const char* ToString(BoardFamily::Kind kind);

// How a board id stands with a configuration: a configured board, a well-formed id of a family,
// an id that starts like a family's but breaks its pattern, or nothing the server has.
struct BoardLookup {
  enum class Result { Configured, Family, Malformed, Unknown } result = Result::Unknown;
  const BoardFamily* family = nullptr;
  std::string suffix;  // the family's part: the hex digits or the date
};
BoardLookup LookUpBoard(const ServerConfig& config, const std::string& id);
// Days since 1970-01-01 of a YYYY-MM-DD text naming a real day, or nullopt.
std::optional<int64_t> DayNumber(const std::string& date);

}  // namespace kestrin::server

#pragma once
// What a services server offers: its leaderboards, achievements, the simulated video and the
// surveys. Read from a JSON file (docs/services-protocol.md, "The server's configuration") or
// filled in by the program that embeds the server.
#include <cstdint>
#include <string>
#include <vector>

namespace kestrin::server {

struct ServerConfig {
  std::vector<std::string> leaderboards;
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

}  // namespace kestrin::server

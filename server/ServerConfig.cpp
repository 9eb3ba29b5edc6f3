#include "server/ServerConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace kestrin::server {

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

namespace {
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
    c.leaderboards = Ids(j, "leaderboards");
    c.achievements = Ids(j, "achievements");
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
        Survey survey{s.at("id").get<std::string>(), s.at("reward").get<int64_t>()};
        if (!ValidServiceId(survey.id)) throw std::invalid_argument("surveys: '" + survey.id + "' is not a valid id");
        if (survey.reward < 1 || survey.reward > 10000)
          throw std::invalid_argument("surveys: a reward is 1 to 10000");
        c.surveys.push_back(survey);
      }
    }
  } catch (const nlohmann::json::exception& e) {
    throw std::invalid_argument(e.what());
  }
  return c;
}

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

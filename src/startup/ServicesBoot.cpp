/*
 * Brings up the online services in one of two ways and registers the client backends that use
 * them. Start() chooses by the configured address: StartEmbedded() prepares a local account and a
 * server in this process, while a remote address needs only a connection. Both paths end in
 * Connect(), which expects playerName to be set already. An exception on either path is caught in
 * Start() and kept as the problem text. The server thread and the frame loop share one
 * mutex-guarded line buffer, and the destructor takes things down from the backends to the server.
 */
#include "startup/ServicesBoot.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/LogManager.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/services/ClientGameServices.h"
#include "server/Accounts.h"
#include "server/Server.h"
#include "server/SqliteStore.h"

namespace kestrin {

namespace fs = std::filesystem;

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// What the embedded server offers: the game's boards and achievements as the settings name them.
server::ServerConfig EmbeddedConfig() {
  server::ServerConfig config;
  // Seven courses, two tees and two baskets give 28 keys, such as leaderboard_course0_white_blue.
  // An empty id adds no board.
  for (int course = 0; course <= 6; ++course)
    for (const char* tee : {"white", "blue"})
      for (const char* basket : {"white", "blue"}) {
        std::string id = Settings::Get("leaderboard_course" + std::to_string(course) + "_" + tee + "_" + basket);
        if (!id.empty()) config.leaderboards.push_back(id);
      }
  // Five families of five levels give 25 keys, such as achievement_aces_3, with empty ids left out
  // in the same way.
  for (const char* family : {"holes_played", "total_throws", "aces", "birdies", "videos_watched"})
    for (int level = 1; level <= 5; ++level) {
      std::string id = Settings::Get(std::string("achievement_") + family + "_" + std::to_string(level));
      if (!id.empty()) config.achievements.push_back(id);
    }
  // Course and daily boards come with their first score. The embedded server checks no
  // replays (it serves this player alone), so it takes scores without them, and any day's: a
  // day set by `daily_date` may lie far from the clock.
  config.boardFamilies.push_back({server::BoardFamily::Kind::Course, "kestrin.course.", false, 0, 0});
  config.boardFamilies.push_back({server::BoardFamily::Kind::Daily, "kestrin.daily.", false, 0, 366});
  // std::stoi throws on text that does not begin with a number. Start() catches that, so a bad
  // value here costs the whole service start, not just the videos.
  config.video.loadDelayMs = std::stoi(Settings::Get("services_video_load_delay_ms", "500"));
  config.video.stepDelayMs = std::stoi(Settings::Get("services_video_step_delay_ms", "100"));
  config.video.mode = Settings::Get("services_video_mode", "complete");
  std::string survey = Settings::Get("services_survey_id", "welcome");
  if (!survey.empty())
    config.surveys.push_back({survey, std::stoll(Settings::Get("services_survey_reward", "25"))});
  return config;
}

// A missing or empty file gives an empty string, which StartEmbedded() takes as a sign that no
// player exists yet.
std::string ReadLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

ServicesBoot::~ServicesBoot() {
  // The backends go first: nothing may call into a connection or server that has gone.
  if (connection) {
    GameServices::Install(nullptr);
    // Install is overloaded on the pointer type, so each null has to be spelled out as the type it
    // clears.
    RewardedAds::Install(std::shared_ptr<RewardedVideoService>());
    RewardedAds::Install(std::shared_ptr<SurveyService>());
    connection->Stop();
    connection.reset();
  }
  server.reset();
  // Zero means no callback was added. The callback holds the line buffer weakly, so it does not
  // depend on the server being there.
  if (frameToken) FrameLoop::CallbackPhase().Remove(frameToken);
}

std::string ServicesBoot::ServicesFolder() { return Files::DataPath() + "/services"; }
std::string ServicesBoot::TokenFile() { return ServicesFolder() + "/player.token"; }

int ServicesBoot::Port() const { return server ? server->Port() : 0; }

std::unique_ptr<ServicesBoot> ServicesBoot::Start() {
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<ServicesBoot> boot(new ServicesBoot());
  try {
    std::string address = Settings::Get("services_address");
    if (address.empty()) {
      boot->StartEmbedded();
    } else {
      auto [host, port] = server::ParseListen(address);
      // Only these three spellings count as the local machine and go without TLS; any other host
      // name is connected with TLS.
      bool loopback = host == "127.0.0.1" || host == "::1" || host == "localhost";
      boot->playerName = Settings::Get("services_player", "Player");
      std::string tokenFile = Settings::Get("services_token_file", TokenFile());
      boot->Connect(host, port, !loopback, ServicesConnection::ReadTokenFile(tokenFile));
      LogManager::Write("GameServices: connecting to the services at " + address + ".");
    }
  } catch (const std::exception& e) {
    // The object is returned after a failure too, so callers look at Problem() and not for a null
    // pointer.
    boot->problem = e.what();
    Log::Warning("The game services are not available: " + boot->problem);
    boot->connection.reset();
    boot->server.reset();
  }
  return boot;
}

void ServicesBoot::StartEmbedded() {
  std::string folder = ServicesFolder();
  fs::create_directories(folder);
  std::string nameFile = folder + "/player.name";
  std::string tokenFile = TokenFile();
  playerName = ReadLine(nameFile);
  // Name and token are useful only as a pair, so losing either one leads to a new account.
  if (playerName.empty() || !fs::exists(tokenFile)) {
    // First start: the local player and its token, made before the server opens the store.
    server::SqliteStore store(server::SqliteStore::FileIn(folder));
    // Both objects end with this block, so this handle on the store is closed before the server
    // opens the same folder.
    server::Accounts accounts(store);
    // With "Player" and "Player 2" already stored, the loop below tries 2, then 3, and settles on
    // "Player 3".
    std::string name = Settings::Get("services_player", "Player");
    // A store that already has the name lost its token file: the player starts anew by another name.
    for (int n = 2; store.FindPlayer(name); ++n) name = Settings::Get("services_player", "Player") + " " + std::to_string(n);
    std::error_code ec;
    // The error code overload keeps an absent file from throwing; a token left from an earlier
    // name must not be paired with the new one.
    fs::remove(tokenFile, ec);
    accounts.AddPlayer(name, tokenFile, NowMs());
    // Written last: if AddPlayer throws on a first start, there is no name file and the next start
    // comes through here again.
    std::ofstream(nameFile) << name << "\n";
    playerName = name;
  }
  server::ServerOptions options;
  options.dataDir = folder;
  // Port 0 lets the system pick a free port, which is read back from the server for Connect().
  options.listen = "127.0.0.1:0";
  options.config = EmbeddedConfig();
  // Held weakly by both callbacks: once this object is gone, lock() yields null and a late line is
  // dropped.
  std::weak_ptr<ServerLines> lines = serverLines;
  options.log = [lines](const std::string& line) {
    if (auto l = lines.lock()) {
      std::lock_guard<std::mutex> hold(l->mutex);
      // Bounds the buffer when frames stall: lines past 1000 are dropped until the frame callback
      // empties it.
      if (l->lines.size() < 1000) l->lines.push_back(line);
    }
  };
  frameToken = FrameLoop::CallbackPhase().Add([lines] {
    auto l = lines.lock();
    if (!l) return;
    std::vector<std::string> now;
    {
      std::lock_guard<std::mutex> hold(l->mutex);
      // Swapping keeps the lock short, so the server thread does not wait while the lines are
      // written to the log.
      now.swap(l->lines);
    }
    for (const std::string& line : now) LogManager::Write("kestrin-services: " + line);
  });
  server = std::make_unique<server::Server>(std::move(options));
  Connect("127.0.0.1", server->Port(), false, ServicesConnection::ReadTokenFile(tokenFile));
}

void ServicesBoot::Connect(const std::string& host, int port, bool tls, const std::string& token) {
  ServicesConnection::Options options;
  options.host = host;
  options.port = static_cast<uint16_t>(port);
  options.tls = tls;
  options.caFile = Settings::Get("services_ca_file");
  options.player = playerName;
  options.token = token;
  // Shared by this object and the backends below, so it cannot vanish under a backend that is
  // still installed.
  connection = std::make_shared<ServicesConnection>(options);
  connection->AttachToFrame();
  GameServices::Install(std::make_shared<ClientGameServices>(connection));
  RewardedAds::Install(std::make_shared<ClientRewardedVideos>(connection));
  RewardedAds::Install(std::make_shared<ClientSurveys>(connection));
}

}  // namespace kestrin

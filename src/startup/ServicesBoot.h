#pragma once
// Where the game services live. Without the setting `services_address` the game runs the
// services server in its own process, on a loopback port, with its store in the data folder
// ("services/"); on the first start it makes the local player and its token file there. With
// the setting ("HOST:PORT") it connects to that server instead, as the player named by
// `services_player` with the token in `services_token_file` (default: the data folder's
// services/player.token). Either way the client backends are installed for the provider, the
// rewarded videos and the surveys; nothing is signed in until the game services ask.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrin {

namespace server {
class Server;
}
class ServicesConnection;

class ServicesBoot {
 public:
  ~ServicesBoot();
  ServicesBoot(const ServicesBoot&) = delete;
  ServicesBoot& operator=(const ServicesBoot&) = delete;

  // Starts or reaches the services for the current data folder and settings. A failure leaves
  // the null backends in place and says why in Problem(): the game plays on without services.
  static std::unique_ptr<ServicesBoot> Start();

  const std::string& Problem() const { return problem; }
  bool Embedded() const { return server != nullptr; }
  // The embedded server's port; 0 when the services are elsewhere or did not start.
  int Port() const;
  const std::string& PlayerName() const { return playerName; }

  // The files of the embedded local player, in the data folder.
  static std::string ServicesFolder();
  static std::string TokenFile();

 private:
  ServicesBoot() = default;
  void StartEmbedded();
  void Connect(const std::string& host, int port, bool tls, const std::string& token);
  // The server writes from its own thread; its lines reach the session log in the frame.
  struct ServerLines {
    std::mutex mutex;
    std::vector<std::string> lines;
  };
  std::shared_ptr<ServerLines> serverLines = std::make_shared<ServerLines>();
  int frameToken = 0;
  std::unique_ptr<server::Server> server;
  std::shared_ptr<ServicesConnection> connection;
  std::string problem;
  std::string playerName;
};

}  // namespace kestrin

#pragma once
// The services server: the Hub behind WebSockets (Boost.Beast on asio), on one thread of its
// own. Start() binds (port 0 picks one) and returns once it listens; Stop() closes every
// connection and joins. Loopback addresses may go without TLS; any other needs a certificate
// and key, or the server refuses to start and says why. The game embeds it on a loopback port;
// `kestrin-services serve` runs it alone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/CommandVerifier.h"
#include "server/Hub.h"
#include "server/ServerConfig.h"

namespace kestrin::server {

struct ServerOptions {
  std::string dataDir;                // the store's folder (created when missing)
  std::string listen = "127.0.0.1:0"; // ADDR:PORT, [v6]:PORT
  std::string tlsCert, tlsKey;        // PEM files
  bool insecureDev = false;           // sign anyone in by name
  ServerConfig config;
  std::string portFile;               // written with the bound port once listening
  HubLimits limits;
  // Replays are checked by this program when its command is given (--verify-with).
  VerifyOptions verify;
  size_t maxQueuedBytes = 16 * 1024 * 1024;  // a client that reads no faster is cut off
  // Where the server's log lines go (connections, sign-ins, refusals; never a token).
  std::function<void(const std::string&)> log;
};

class Server {
 public:
  // Checks the options, opens the store, binds and starts serving; throws with the reason.
  explicit Server(ServerOptions options);
  ~Server();  // Stop()
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  uint16_t Port() const;
  // Closes the listener and every connection, then joins the thread. Idempotent.
  void Stop();
  // A snapshot taken on the server's thread.
  HubStats Stats();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl;
};

// Parses ADDR:PORT; throws on a malformed text.
std::pair<std::string, uint16_t> ParseListen(const std::string& text);

}  // namespace kestrin::server

#pragma once
// The client side of docs/services-protocol.md: one WebSocket to a kestrin-services server that
// connects, greets, signs in and reconnects with back-off by itself. Every request gets exactly
// one callback (the reply, or a failure on disconnect or time-out); replies and pushes are
// delivered only inside Poll(), on the thread that calls it (the frame's callback phase), and a
// request made inside a callback only queues. The network runs on a thread of its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Event.h"

namespace kestrin {

struct ServicesReply {
  bool ok = false;
  nlohmann::json result = nlohmann::json::object();  // the reply's `result` when ok
  // Server codes as the protocol lists them, and the client's own: "disconnected" (the
  // connection went before the reply), "timeout", "stopped" (the connection was stopped).
  std::string code;
  std::string message;              // one sentence for people
  std::vector<uint8_t> body;        // saved.read's bytes
};

class ServicesConnection {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    // TLS (wss://), required by the server off loopback; the peer is verified against caFile
    // (or the system's store when empty) and the host name.
    bool tls = false;
    std::string caFile;
    std::string player;     // the name to sign in as
    std::string token;      // from the player's token file; never logged
    bool devSignIn = false; // by name alone, on an --insecure-dev server
    std::string client = "kestrin";
    double requestTimeout = 10.0;  // seconds from the request to its failure with "timeout"
    double connectTimeout = 5.0;
    double reconnectMin = 0.25;    // back-off doubles from here ...
    double reconnectMax = 15.0;    // ... up to here, with jitter
  };

  enum class State { Stopped, Connecting, SignedIn, WaitingToReconnect, SignInRefused };

  using ReplyHandler = std::function<void(const ServicesReply&)>;

  explicit ServicesConnection(Options options);
  // Stops the network thread; no callback runs after the destructor returns.
  ~ServicesConnection();
  ServicesConnection(const ServicesConnection&) = delete;
  ServicesConnection& operator=(const ServicesConnection&) = delete;

  // Connects, greets and signs in, and keeps doing so after every loss until Stop(). A refused
  // sign-in (wrong name or token) does not retry: OnSignInFailed, state SignInRefused.
  void Start();
  // Closes the connection; every pending request fails with "stopped" at the next Poll().
  void Stop();

  // Sends {"id", "op", ...fields}. A request made before sign-in waits for it (within its
  // time-out). `body` is sent as the binary message that saved.commit announces; its `size`
  // field is filled in here.
  void Request(const std::string& op, nlohmann::json fields, ReplyHandler onReply,
               std::vector<uint8_t> body = {});
  // Sends the request, then each of `bodies` as one binary message, in order (the fields
  // announce their sizes, as leaderboard.submit's `replays`); fails with "timeout" after
  // `timeout` seconds instead of the connection's request time-out.
  void RequestWithBodies(const std::string& op, nlohmann::json fields, std::vector<std::vector<uint8_t>> bodies,
                         double timeout, ReplyHandler onReply);

  // Delivers every reply, push and state change that has arrived, in arrival order. What a
  // callback queues is delivered at a later Poll().
  void Poll();
  // Has the frame loop's callback phase call Poll() each frame (until destruction).
  void AttachToFrame();

  State CurrentState() const;
  // Known after sign-in (as last reported through Poll).
  const std::string& PlayerId() const { return playerId; }
  const std::string& PlayerName() const { return playerName; }
  // The greeting's operation list (empty before the first greeting).
  const std::vector<std::string>& ServerOps() const { return serverOps; }

  // Raised inside Poll().
  Event<const std::string&, const nlohmann::json&> OnPush;  // push name, the whole message
  Event<> OnSignedIn;                                      // each (re)connection's sign-in
  Event<const std::string&> OnSignInFailed;                // the server's sentence
  Event<> OnDisconnected;                                  // a signed-in connection was lost

  // Reads a token file written by `kestrin-services add-player`; throws with the path (never
  // the content) when it is missing, unreadable or malformed.
  static std::string ReadTokenFile(const std::string& path);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl;
  EventToken frameToken = 0;
  State state = State::Stopped;
  std::string playerId, playerName;
  std::vector<std::string> serverOps;
};

}  // namespace kestrin

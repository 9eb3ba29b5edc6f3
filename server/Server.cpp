/*
 * Serves a Hub over WebSockets on one io thread. The constructor checks the options, opens the
 * store, binds, and starts the thread as its last step. From then on sessions and the hub are
 * touched on that thread alone, so they need no locks. An accepted connection gets a number and a
 * Session, which passes its messages to the hub; the hub answers through the Outbox functions,
 * which look the session up by that number. Stop and Stats run on the caller's thread, so they
 * post their work to the io thread and wait for it.
 */
#include "server/Server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>

#include "server/SqliteStore.h"

namespace kestrin::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Splits the text without checking that the host is an address; the constructor does that with
// make_address. "[::1]:8080" gives "::1" and 8080, the brackets dropped.
std::pair<std::string, uint16_t> ParseListen(const std::string& text) {
  std::string host;
  std::string port;
  if (!text.empty() && text.front() == '[') {
    auto close = text.find(']');
    // The length test comes before text[close + 1], so "[::1]" with nothing after the bracket
    // throws instead of reading past the text.
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
      throw std::invalid_argument("--listen takes ADDR:PORT or [IPv6]:PORT, not '" + text + "'");
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
      throw std::invalid_argument("--listen takes ADDR:PORT, not '" + text + "'");
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  // Length and digits are tested first, so std::stoul sees at most 99999 and cannot throw or
  // overflow. "70000" passes those two tests and fails the last one.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(port) > 65535)
    throw std::invalid_argument("--listen: '" + port + "' is not a port (0 to 65535)");
  return {host, static_cast<uint16_t>(std::stoul(port))};
}

namespace {
// The common face of plain and TLS sessions, so that one map can hold both.
class SessionBase {
 public:
  virtual ~SessionBase() = default;
  virtual void Enqueue(bool text, std::string data) = 0;
  virtual void Close(uint16_t code, const std::string& reason) = 0;
  virtual void Cut() = 0;
};
}  // namespace

// The hub's way out to the connections, and the owner of all that the server runs on. Members go
// in reverse order of declaration, so the order below matters.
struct Server::Impl : Outbox {
  ServerOptions options;
  asio::io_context io;
  std::unique_ptr<asio::ssl::context> tls;
  tcp::acceptor acceptor{io};
  // Before the hub: its checks end before the hub goes, and after the io they post into.
  std::unique_ptr<CommandVerifier> verifier;
  std::unique_ptr<SqliteStore> store;
  // Built on a reference to the store, so it stands after it and is destroyed before it.
  std::unique_ptr<Hub> hub;
  // Weak, because the pending asio handlers own a session; an entry here does not keep one alive.
  // Session::Gone erases it.
  std::map<ConnId, std::weak_ptr<SessionBase>> sessions;
  ConnId nextConn = 1;
  uint16_t port = 0;
  std::thread thread;
  // Set and read on the io thread only; tells the accept handler not to go on.
  bool stopped = false;

  // ---- Outbox ----
  void Text(ConnId conn, std::string message) override {
    // A message for a connection that has ended finds no session and is dropped without an error.
    if (auto s = Find(conn)) s->Enqueue(true, std::move(message));
  }
  void Binary(ConnId conn, std::vector<uint8_t> bytes) override {
    if (auto s = Find(conn)) s->Enqueue(false, std::string(bytes.begin(), bytes.end()));
  }
  void Close(ConnId conn, uint16_t code, const std::string& reason) override {
    if (auto s = Find(conn)) s->Close(code, reason);
  }
  void After(int ms, std::function<void()> task) override {
    // The handler holds the timer it waits on. Without that the timer would be destroyed on return
    // and the wait cancelled, so the task would never run.
    auto timer = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(ms));
    timer->async_wait([timer, task = std::move(task)](beast::error_code ec) {
      if (!ec) task();
    });
  }
  void Post(std::function<void()> task) override { asio::post(io, std::move(task)); }
  int64_t Now() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  void Log(const std::string& line) override {
    if (options.log) options.log(line);
  }

  std::shared_ptr<SessionBase> Find(ConnId conn) {
    auto it = sessions.find(conn);
    return it == sessions.end() ? nullptr : it->second.lock();
  }

  void Accept();
  template <typename Stream>
  void Launch(ConnId id, std::shared_ptr<Stream> session);
};

namespace {

// One connection over plain TCP or TLS. Reads one message at a time under the hub's cap for
// the next message; writes one at a time from a queue whose size is capped.
template <typename Next>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Next>> {
 public:
  Session(Server::Impl& server, ConnId id, Next&& next) : server(server), id(id), ws(std::move(next)) {}

  // After the handshakes, the chain of Read and OnRead keeps the session alive through the shared
  // pointer in its handlers.
  void Run() {
    auto self = this->shared_from_this();
    // Limits the TLS handshake, so a client that connects and says nothing is dropped after 30
    // seconds. A plain connection has this switched off at once in AcceptWebSocket, where the
    // WebSocket timeouts take over.
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(30));
    // Decided at compile time, because a plain tcp_stream has no async_handshake and the branch
    // would not compile for it.
    if constexpr (std::is_same_v<Next, beast::ssl_stream<beast::tcp_stream>>) {
      ws.next_layer().async_handshake(asio::ssl::stream_base::server, [self](beast::error_code ec) {
        if (ec) return self->Gone();
        self->AcceptWebSocket();
      });
      return;
    }
    AcceptWebSocket();
  }

  // Counts the message against the cap before queueing it. With the cap at 16 MiB, 15 MiB waiting
  // and 2 MiB more cut the connection; no single message is dropped from the middle of the stream.
  // Once closing is set, new messages are ignored while those already queued still go out.
  void Enqueue(bool text, std::string data) override {
    if (gone || closing) return;
    queued += data.size();
    if (queued > server.options.maxQueuedBytes) {
      server.Log("connection " + std::to_string(id) + " reads too slowly: cut off");
      return Cut();
    }
    queue.push_back({text, std::move(data)});
    // A WebSocket stream allows one async_write at a time. When one is running, its handler takes
    // up this message.
    if (!writing) Write();
  }

  // Closes in order: what is queued goes first, then the close frame. The first call decides code
  // and reason; later ones return at once.
  void Close(uint16_t code, const std::string& reason) override {
    if (gone || closing) return;
    closing = true;
    closeCode = code;
    // A close frame has room for 123 bytes of reason after its two-byte code, so 120 fits.
    closeReason = reason.substr(0, 120);
    // Otherwise the handler in Write sends the close once the queue is empty.
    if (!writing && queue.empty()) SendClose();
  }

  // Ends the connection without a closing handshake. The pending operations then fail and call
  // Gone again, which does nothing the second time. Gone runs before Cut returns, so a send that
  // goes over the cap can bring the hub a Closed call while that send is still under way.
  void Cut() override {
    if (gone) return;
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws).close();
    Gone();
  }

 private:
  void AcceptWebSocket() {
    // The WebSocket stream has timers of its own, and Beast requires the tcp_stream's timeout to
    // be off while they are in use.
    beast::get_lowest_layer(ws).expires_never();
    websocket::stream_base::timeout t;
    t.handshake_timeout = std::chrono::seconds(30);
    t.idle_timeout = std::chrono::seconds(30);
    // Pings a quiet client before the idle timeout ends, so a live connection with nothing to say
    // stays open and a dead one is dropped.
    t.keep_alive_pings = true;
    ws.set_option(t);
    ws.read_message_max(server.options.limits.maxMessage);
    ws.auto_fragment(false);
    auto self = this->shared_from_this();
    ws.async_accept([self](beast::error_code ec) {
      if (ec) return self->Gone();
      self->Read();
    });
  }

  void Read() {
    if (gone || closing) return;
    // Asked anew before each message, since the hub's limit may differ from one to the next.
    ws.read_message_max(server.hub->NextReadLimit(id));
    auto self = this->shared_from_this();
    ws.async_read(buffer, [self](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    if (ec) return Gone();
    if (ws.got_text()) {
      auto data = buffer.cdata();
      // The view points into the read buffer, which is emptied after the call, so the hub has to
      // copy what it keeps.
      server.hub->Text(id, std::string_view(static_cast<const char*>(data.data()), data.size()));
    } else {
      auto data = buffer.cdata();
      auto p = static_cast<const uint8_t*>(data.data());
      server.hub->Binary(id, std::vector<uint8_t>(p, p + data.size()));
    }
    buffer.consume(buffer.size());
    // The hub may have closed or cut this connection during the call above; Read checks for that
    // and then starts nothing.
    Read();
  }

  // Sends the front message, which stays in the queue until the handler runs, because asio::buffer
  // only points at its bytes. Enqueue may add to the deque meanwhile, as push_back leaves existing
  // elements where they are.
  void Write() {
    writing = true;
    ws.text(queue.front().text);
    auto self = this->shared_from_this();
    ws.async_write(asio::buffer(queue.front().data), [self](beast::error_code ec, std::size_t) {
      self->writing = false;
      if (ec) return self->Gone();
      self->queued -= self->queue.front().data.size();
      self->queue.pop_front();
      if (!self->queue.empty()) return self->Write();
      if (self->closing) self->SendClose();
    });
  }

  void SendClose() {
    if (gone || closeSent) return;
    closeSent = true;
    auto self = this->shared_from_this();
    websocket::close_reason why;
    why.code = closeCode;
    why.reason = closeReason;
    // Whether the closing handshake succeeds or fails, the session ends in Gone.
    ws.async_close(why, [self](beast::error_code) { self->Gone(); });
  }

  // The one end of a session, reached from failed operations, a finished close and Cut; the flag
  // makes it run once, so the hub hears Closed once. The map entry goes first, so whatever the hub
  // sends to this id in answer finds no session.
  void Gone() {
    if (gone) return;
    gone = true;
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
    server.sessions.erase(id);
    server.hub->Closed(id);
  }

  struct Out {
    bool text;
    std::string data;
  };
  Server::Impl& server;
  ConnId id;
  websocket::stream<Next> ws;
  beast::flat_buffer buffer;
  std::deque<Out> queue;
  // Bytes in the queue, including the message now being written.
  size_t queued = 0;
  // writing: an async_write is running. closing: no new messages or reads. closeSent: async_close
  // was started. gone: the socket is closed and the hub has been told.
  bool writing = false, closing = false, closeSent = false, gone = false;
  uint16_t closeCode = 1000;
  std::string closeReason;
};

using PlainSession = Session<beast::tcp_stream>;
using TlsSession = Session<beast::ssl_stream<beast::tcp_stream>>;

}  // namespace

template <typename S>
void Server::Impl::Launch(ConnId id, std::shared_ptr<S> session) {
  // Registered before Run, so the hub's answers can find the session from its first message on.
  sessions[id] = session;
  session->Run();
}

// Keeps one accept pending; the handler starts the next one.
void Server::Impl::Accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    // Stop closes the acceptor, which ends the pending accept with an error. Without this test
    // that would be logged and tried again.
    if (stopped) return;
    if (ec) {
      Log(std::string("accept failed: ") + ec.message());
      // A failure such as running out of descriptors would repeat at once, so the pause keeps the
      // thread from spinning.
      After(100, [this] { Accept(); });
      return;
    }
    beast::error_code ignored;
    // Sends small messages at once instead of holding them back to join them with later ones.
    socket.set_option(tcp::no_delay(true), ignored);
    ConnId id = nextConn++;
    // Comes before Launch, so the hub knows the id before a message or a Closed call arrives for
    // it.
    hub->Opened(id);
    if (tls) {
      Launch(id, std::make_shared<TlsSession>(*this, id, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls)));
    } else {
      Launch(id, std::make_shared<PlainSession>(*this, id, beast::tcp_stream(std::move(socket))));
    }
    Accept();
  });
}

// Options for the address and TLS are checked before the disk is touched. A throw at an earlier
// step leaves no thread behind, since it starts last.
Server::Server(ServerOptions options) : impl(std::make_unique<Impl>()) {
  Impl& s = *impl;
  s.options = std::move(options);
  auto [host, port] = ParseListen(s.options.listen);
  beast::error_code ec;
  auto address = asio::ip::make_address(host, ec);
  if (ec) throw std::invalid_argument("--listen: '" + host + "' is not an IP address");
  // One of the two files is enough to mean TLS, so a forgotten half is an error and not a quiet
  // fall back to plain TCP.
  bool hasTls = !s.options.tlsCert.empty() || !s.options.tlsKey.empty();
  if (hasTls && (s.options.tlsCert.empty() || s.options.tlsKey.empty()))
    throw std::invalid_argument("TLS needs both --tls-cert and --tls-key");
  if (!address.is_loopback() && !hasTls)
    throw std::invalid_argument("listening on " + host +
                                " (not a loopback address) needs TLS: give --tls-cert and --tls-key, or listen on 127.0.0.1");
  if (hasTls) {
    s.tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                       asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
    s.tls->use_certificate_chain_file(s.options.tlsCert, ec);
    if (ec) throw std::runtime_error("cannot use the certificate " + s.options.tlsCert + ": " + ec.message());
    s.tls->use_private_key_file(s.options.tlsKey, asio::ssl::context::pem, ec);
    if (ec) throw std::runtime_error("cannot use the key " + s.options.tlsKey + ": " + ec.message());
  }
  if (s.options.dataDir.empty()) throw std::invalid_argument("the server needs a data folder (--data-dir)");
  std::error_code fsError;
  std::filesystem::create_directories(s.options.dataDir, fsError);
  // Decides alone, whatever create_directories reported: it covers both a folder that could not be
  // made and a plain file of that name.
  if (!std::filesystem::is_directory(s.options.dataDir))
    throw std::runtime_error("the data folder " + s.options.dataDir + " is not a folder that can be made");
  s.store = std::make_unique<SqliteStore>(SqliteStore::FileIn(s.options.dataDir));
  if (!s.options.verify.command.empty()) s.verifier = std::make_unique<CommandVerifier>(s.options.verify);
  s.hub = std::make_unique<Hub>(*s.store, s.options.config, s, s.options.insecureDev, s.options.limits, s.verifier.get());

  tcp::endpoint endpoint(address, port);
  s.acceptor.open(endpoint.protocol());
  s.acceptor.set_option(asio::socket_base::reuse_address(true));
  s.acceptor.bind(endpoint, ec);
  if (ec) throw std::runtime_error("cannot listen on " + s.options.listen + ": " + ec.message());
  s.acceptor.listen(asio::socket_base::max_listen_connections);
  // With port 0 the system picks the port at bind, so it is read back here.
  s.port = s.acceptor.local_endpoint().port();
  if (!s.options.portFile.empty()) {
    // Written beside the target and renamed, so a program waiting for the port file never reads
    // half of it. The inner block closes the file before the rename. The socket listens by now, so
    // a client may connect as soon as it knows the port.
    std::string tmp = s.options.portFile + ".tmp";
    {
      std::ofstream out(tmp, std::ios::trunc);
      out << s.port << "\n";
      if (!out.flush()) throw std::runtime_error("cannot write the port file " + s.options.portFile);
    }
    std::filesystem::rename(tmp, s.options.portFile, fsError);
    if (fsError) throw std::runtime_error("cannot write the port file " + s.options.portFile + ": " + fsError.message());
  }
  if (s.verifier) s.Log("replays are checked by " + s.options.verify.command.front());
  if (s.options.insecureDev) s.Log("WARNING: --insecure-dev: anyone can sign in by name alone");
  s.Log("listening on " + host + ":" + std::to_string(s.port) + (s.tls ? " (TLS)" : ""));
  // Gives the io context work before run() starts; with none it would return at once.
  s.Accept();
  s.thread = std::thread([&s] { s.io.run(); });
}

// The thread has to be joined before impl, which it uses, is freed.
Server::~Server() { Stop(); }

uint16_t Server::Port() const { return impl->port; }

// A second call finds the thread joined and returns. It must not be called on the io thread, which
// would then wait for itself.
void Server::Stop() {
  Impl& s = *impl;
  if (!s.thread.joinable()) return;
  std::promise<void> done;
  asio::post(s.io, [&s, &done] {
    s.stopped = true;
    beast::error_code ignored;
    s.acceptor.close(ignored);
    // A copy, because Cut leads to Gone, which erases from sessions during the loop.
    auto open = s.sessions;
    for (auto& [id, weak] : open)
      if (auto session = weak.lock()) session->Cut();
    done.set_value();
  });
  // The posted task uses done by reference, so this frame has to wait for it.
  done.get_future().wait();
  s.io.stop();
  s.thread.join();
}

HubStats Server::Stats() {
  Impl& s = *impl;
  // After Stop no other thread uses the hub, and nothing would run a posted task, so it is read
  // directly. While the thread runs, this call must come from another one, or it would wait for
  // itself.
  if (!s.thread.joinable()) return s.hub->Stats();
  std::promise<HubStats> result;
  asio::post(s.io, [&s, &result] { result.set_value(s.hub->Stats()); });
  return result.get_future().get();
}

}  // namespace kestrin::server

/*
 * Keeps one WebSocket to the services server open, signed in and reconnected, and carries
 * requests, replies and pushes over it. The public calls post work to one network thread, which
 * alone touches the link, the request tables and the timers, so these need no lock. Results travel
 * back through a mutex-guarded inbox that Poll() empties, so handlers and events run on the thread
 * that polls. Each link goes through resolve, connect, hello and signIn before ordinary requests
 * are sent; those made earlier are held. A generation number tells callbacks of the current link
 * from those of a dropped one.
 */
#include "platform/services/ServicesConnection.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <variant>

#include "platform/FrameLoop.h"

namespace kestrin {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {
// 8,388,608 + 65,536 = 8,454,144 bytes; a longer message ends the read with an error, which costs
// the connection.
constexpr size_t kMaxIncoming = 8 * 1024 * 1024 + 64 * 1024;

// One WebSocket, plain or TLS, behind the few calls the connection makes.
class Link {
 public:
  virtual ~Link() = default;
  using Done = std::function<void(beast::error_code)>;
  // Covers connecting, the TLS handshake if there is one, and the WebSocket upgrade; done gets the
  // first error, or success once messages can flow.
  virtual void Open(const tcp::resolver::results_type& at, const std::string& host, double timeout, Done done) = 0;
  // The data is not copied: it must stay alive and in place until done is called. One write at a
  // time.
  virtual void Write(bool text, const std::string& data, Done done) = 0;
  virtual void Read(beast::flat_buffer& buffer, Done done) = 0;
  virtual bool GotText() const = 0;
  virtual void Shut() = 0;
};

// Next is the layer under the WebSocket: a plain TCP stream, or a TLS stream over one. Only the
// TLS branch of Open() differs between the two.
template <typename Next>
class LinkOver : public Link {
 public:
  template <typename... A>
  explicit LinkOver(A&&... args) : ws(std::forward<A>(args)...) {}

  void Open(const tcp::resolver::results_type& at, const std::string& host, double timeout, Done done) override {
    auto& lowest = beast::get_lowest_layer(ws);
    // One deadline for the connect and the TLS handshake together: a timeout of 2.5 gives both
    // 2500 ms in all. Name resolution happens before this and is not counted.
    lowest.expires_after(std::chrono::milliseconds(static_cast<int64_t>(timeout * 1000)));
    lowest.async_connect(at, [this, host, done](beast::error_code ec, const tcp::endpoint&) {
      if (ec) return done(ec);
      beast::error_code ignored;
      // Small requests leave at once instead of waiting to be merged with later ones; failing to
      // set this is no reason to give up the link.
      beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
      if constexpr (std::is_same_v<Next, beast::ssl_stream<beast::tcp_stream>>) {
        // The server name has to be set before the handshake, since a host serving several names
        // picks its certificate by it.
        if (!SSL_set_tlsext_host_name(ws.next_layer().native_handle(), host.c_str()))
          return done(beast::error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()));
        // A valid certificate chain alone would accept a certificate issued for another host; this
        // also ties it to the host asked for.
        ws.next_layer().set_verify_callback(asio::ssl::host_name_verification(host));
        ws.next_layer().async_handshake(asio::ssl::stream_base::client, [this, host, done](beast::error_code ec) {
          if (ec) return done(ec);
          Upgrade(host, done);
        });
      } else {
        Upgrade(host, done);
      }
    });
  }

  void Write(bool text, const std::string& data, Done done) override {
    ws.text(text);
    ws.async_write(asio::buffer(data), [done](beast::error_code ec, size_t) { done(ec); });
  }
  void Read(beast::flat_buffer& buffer, Done done) override {
    ws.async_read(buffer, [done](beast::error_code ec, size_t) { done(ec); });
  }
  bool GotText() const override { return ws.got_text(); }
  // Cuts the socket without a WebSocket close handshake, so a dead peer cannot delay it. Pending
  // operations then finish with an error, and their callbacks still run later.
  void Shut() override {
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws).socket().close(ignored);
  }

 private:
  void Upgrade(const std::string& host, Done done) {
    // The TCP deadline from Open() must be lifted here, or it would end a healthy connection
    // later; from now on the WebSocket's own timeouts apply.
    beast::get_lowest_layer(ws).expires_never();
    websocket::stream_base::timeout t = websocket::stream_base::timeout::suggested(beast::role_type::client);
    t.handshake_timeout = std::chrono::seconds(10);
    // A server that dies without closing is noticed by its missing pongs.
    t.idle_timeout = std::chrono::seconds(20);
    // Without pings, a quiet but healthy connection would run into the idle timeout.
    t.keep_alive_pings = true;
    ws.set_option(t);
    ws.read_message_max(kMaxIncoming);
    ws.auto_fragment(false);
    ws.async_handshake(host, "/", [done](beast::error_code ec) { done(ec); });
  }

  websocket::stream<Next> ws;
};
}  // namespace

// State shared by the public object and the network thread. It is held by shared_ptr because
// asynchronous callbacks capture it and may outlast the call that started them.
struct ServicesConnection::Impl : std::enable_shared_from_this<ServicesConnection::Impl> {
  // What the network thread hands to Poll().
  struct ReplyEvent {
    ReplyHandler handler;
    ServicesReply reply;
  };
  struct PushEvent {
    std::string name;
    json message;
  };
  struct SignedInEvent {
    std::string playerId, name;
    std::vector<std::string> ops;
  };
  struct SignInFailedEvent {
    std::string message;
  };
  struct DisconnectedEvent {};
  struct StateEvent {
    State state;
  };
  using Delivery = std::variant<ReplyEvent, PushEvent, SignedInEvent, SignInFailedEvent, DisconnectedEvent, StateEvent>;

  // One request on its way: from Submit() into `held` or straight to SendNow(), then in `sent`
  // until its reply arrives or the link drops. Complete() ends it.
  struct Pending {
    std::string op;
    json fields;
    std::vector<uint8_t> body;
    std::vector<std::vector<uint8_t>> bodies;  // sent as they are, after the request
    ReplyHandler handler;
    Clock::time_point deadline;
    bool answered = false;  // timed out: a late reply is read and dropped
    bool internal = false;  // hello and signIn
    std::function<void(const ServicesReply&)> onInternal;
  };

  Options options;
  asio::io_context io;
  // Keeps io.run() from returning while nothing is pending, for instance before Start() or after
  // Stop().
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::unique_ptr<asio::ssl::context> tls;
  std::unique_ptr<Link> link;
  // Links already shut keep living until their last handler has run.
  std::vector<std::unique_ptr<Link>> retired;
  // Raised by both Connect() and Drop(). A callback remembers the value it was started with and
  // does nothing if it has changed, so a late result of an old link cannot disturb the new one.
  uint64_t linkGeneration = 0;
  beast::flat_buffer buffer;
  // Text flag and data of each message, in sending order. The front stays in place while it is
  // being written; appending to a deque does not move its elements.
  std::deque<std::pair<bool, std::string>> outgoing;
  bool writing = false;
  bool running = false;  // Start() until Stop()
  bool stopped = false;  // Stop() was called (and no Start() since)
  bool refused = false;  // the last sign-in was refused
  bool signedIn = false;
  // Links lost since the last successful sign-in; sets the reconnect delay.
  int attempt = 0;
  asio::steady_timer retry{io};
  asio::steady_timer ticker{io};
  // Never reset, so an id is not used again after a reconnect.
  int64_t nextId = 1;
  std::map<int64_t, Pending> sent;  // by id
  std::deque<Pending> held;          // waiting for sign-in
  int64_t bodyFor = 0;               // the id whose binary body is read next (0: none)
  std::mt19937 jitter{std::random_device{}()};
  std::thread thread;

  std::mutex inboxMutex;
  std::vector<Delivery> inbox;
  std::atomic<bool> inboxFilled{false};  // lets an idle frame skip the lock

  explicit Impl(Options o) : options(std::move(o)) {
    if (options.tls) {
      tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
      // Leaves TLS 1.2 and newer.
      tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                       asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
      tls->set_verify_mode(asio::ssl::verify_peer);
      // A given CA file replaces the system's certificates rather than adding to them. If it
      // cannot be loaded, this throws out of the ServicesConnection constructor, before the thread
      // is started.
      if (options.caFile.empty()) tls->set_default_verify_paths();
      else tls->load_verify_file(options.caFile);
    }
  }

  void Deliver(Delivery d) {
    std::lock_guard<std::mutex> lock(inboxMutex);
    inbox.push_back(std::move(d));
    inboxFilled.store(true, std::memory_order_release);
  }

  void SetState(State s) { Deliver(StateEvent{s}); }

  static ServicesReply Failure(const std::string& code, const std::string& message) {
    ServicesReply r;
    r.ok = false;
    r.code = code;
    r.message = message;
    return r;
  }

  // Answers a request at most once: the first outcome sets `answered`, and later ones are ignored.
  // Internal requests continue right here on the network thread; the others go to the inbox, and
  // their handler runs in Poll(). A request without a handler ends silently.
  void Complete(Pending& p, ServicesReply reply) {
    if (p.answered) return;
    p.answered = true;
    if (p.internal) {
      if (p.onInternal) p.onInternal(reply);
      return;
    }
    if (p.handler) Deliver(ReplyEvent{std::move(p.handler), std::move(reply)});
  }

  // ---- the network thread ----

  void Begin() {
    running = true;
    stopped = false;
    refused = false;
    attempt = 0;
    Tick();
    Connect();
  }

  // Checks the deadlines every 50 ms, so a timeout may be reported that much late. Setting the
  // expiry cancels a wait still pending, so a Start() after Stop() does not leave two chains of
  // ticks running.
  void Tick() {
    ticker.expires_after(std::chrono::milliseconds(50));
    ticker.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->Expire();
      self->Tick();
    });
  }

  void Expire() {
    auto now = Clock::now();
    for (auto& [id, p] : sent)
      if (!p.answered && now >= p.deadline) Complete(p, Failure("timeout", "The server did not answer in time."));
    // A held request was never sent, so no late reply can come for it and it can be erased at
    // once. One in `sent` is kept, because its reply must still be recognised.
    for (auto it = held.begin(); it != held.end();) {
      if (now >= it->deadline) {
        Complete(*it, Failure("timeout", "The services were not reachable in time."));
        it = held.erase(it);
      } else {
        ++it;
      }
    }
  }

  void Connect() {
    if (!running) return;
    SetState(State::Connecting);
    uint64_t generation = ++linkGeneration;
    // The old link is set aside, not destroyed: its aborted callbacks may not have run yet. The
    // two most recent are kept.
    if (link) retired.push_back(std::move(link));
    while (retired.size() > 2) retired.erase(retired.begin());
    if (tls) link = std::make_unique<LinkOver<beast::ssl_stream<beast::tcp_stream>>>(io, *tls);
    else link = std::make_unique<LinkOver<beast::tcp_stream>>(io);
    // Nothing half read or half sent on the old link may reach the new one.
    buffer.consume(buffer.size());
    outgoing.clear();
    writing = false;
    bodyFor = 0;
    auto resolver = std::make_shared<tcp::resolver>(io);
    auto self = shared_from_this();
    resolver->async_resolve(options.host, std::to_string(options.port),
                            [self, resolver, generation](beast::error_code ec, tcp::resolver::results_type at) {
                              if (generation != self->linkGeneration) return;
                              if (ec) return self->Lost(generation);
                              self->link->Open(at, self->options.host, self->options.connectTimeout,
                                               [self, generation](beast::error_code ec) {
                                                 if (generation != self->linkGeneration) return;
                                                 if (ec) return self->Lost(generation);
                                                 self->Greet(generation);
                                                 self->ReadNext(generation);
                                               });
                            });
  }

  // First message on a new link. Its reply lists the operations the server offers, which become
  // serverOps once sign-in succeeds; a missing or malformed list counts as empty.
  void Greet(uint64_t generation) {
    Pending hello;
    hello.op = "hello";
    hello.fields = {{"protocol", 1}, {"client", options.client}};
    hello.internal = true;
    hello.deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(options.requestTimeout * 1000));
    auto self = shared_from_this();
    hello.onInternal = [self, generation](const ServicesReply& r) {
      if (generation != self->linkGeneration) return;
      if (!r.ok) return self->Lost(generation);
      std::vector<std::string> ops;
      if (r.result.contains("ops") && r.result["ops"].is_array())
        for (auto& op : r.result["ops"])
          if (op.is_string()) ops.push_back(op.get<std::string>());
      self->SignIn(generation, std::move(ops));
    };
    SendNow(std::move(hello));
  }

  void SignIn(uint64_t generation, std::vector<std::string> ops) {
    Pending signIn;
    signIn.op = "signIn";
    signIn.fields = {{"name", options.player}};
    if (options.devSignIn) signIn.fields["dev"] = true;
    else signIn.fields["token"] = options.token;
    signIn.internal = true;
    signIn.deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(options.requestTimeout * 1000));
    auto self = shared_from_this();
    signIn.onInternal = [self, generation, ops](const ServicesReply& r) {
      if (generation != self->linkGeneration) return;
      if (!r.ok) {
        // These codes end the attempts: held requests fail, and new ones are refused by Submit()
        // until Start() is called again. Any other code, such as "internal", goes through Lost()
        // and is retried. As signedIn is still false here, Drop() reports no disconnection.
        if (r.code == "sign_in_failed" || r.code == "invalid_name" || r.code == "bad_request") {
          // A wrong name or token does not get better by retrying.
          self->running = false;
          self->refused = true;
          self->Deliver(SignInFailedEvent{r.message});
          self->FailHeld("sign_in_failed", r.message);
          self->SetState(State::SignInRefused);
          self->Drop();
          return;
        }
        return self->Lost(generation);
      }
      self->signedIn = true;
      // Reset only after sign-in, not after connecting, so a server that accepts links but fails
      // the greeting is still retried at growing intervals.
      self->attempt = 0;
      self->Deliver(SignedInEvent{r.result.value("playerId", ""), r.result.value("name", ""), ops});
      self->SetState(State::SignedIn);
      auto waiting = std::move(self->held);
      self->held.clear();
      // Sent in the order they were made, and ahead of any request submitted later.
      for (auto& p : waiting) self->SendNow(std::move(p));
    };
    SendNow(std::move(signIn));
  }

  // Entry for ordinary requests, on the network thread. After Stop() or a refused sign-in they
  // fail at once; before sign-in, also during a reconnect, they wait in `held` with their deadline
  // running.
  void Submit(Pending p) {
    if (stopped) {
      Complete(p, Failure("stopped", "The services connection is stopped."));
      return;
    }
    if (refused) {
      Complete(p, Failure("sign_in_failed", "The services refused the sign-in."));
      return;
    }
    if (!signedIn) {
      held.push_back(std::move(p));
      return;
    }
    SendNow(std::move(p));
  }

  // Writes the request as one JSON text message, followed by its binary messages. A 10-byte body
  // adds "size": 10 and one binary message; an empty body adds neither. Entries of `bodies` get no
  // size field here, and an empty one is still sent as an empty message. Being queued in one go,
  // the messages of two requests never mix.
  void SendNow(Pending p) {
    int64_t id = nextId++;
    json message = p.fields.is_object() ? p.fields : json::object();
    // "id" and "op" replace fields of the same name given by the caller.
    message["id"] = id;
    message["op"] = p.op;
    if (!p.body.empty()) message["size"] = p.body.size();
    // Invalid UTF-8 in a string is replaced; the default error handling would throw on the network
    // thread.
    Queue(true, message.dump(-1, ' ', false, json::error_handler_t::replace));
    if (!p.body.empty()) Queue(false, std::string(p.body.begin(), p.body.end()));
    // The queue has its own copy, so the bytes need not stay in memory while the reply is awaited.
    p.body.clear();
    p.body.shrink_to_fit();
    for (auto& b : p.bodies) Queue(false, std::string(b.begin(), b.end()));
    p.bodies.clear();
    p.bodies.shrink_to_fit();
    sent.emplace(id, std::move(p));
  }

  void Queue(bool text, std::string data) {
    outgoing.emplace_back(text, std::move(data));
    if (!writing) WriteNext(linkGeneration);
  }

  // Sends the front message and, when done, the next one. The stream allows only one write at a
  // time: `writing` makes Queue() merely append while one is under way.
  void WriteNext(uint64_t generation) {
    if (outgoing.empty() || !link) return;
    writing = true;
    auto self = shared_from_this();
    link->Write(outgoing.front().first, outgoing.front().second, [self, generation](beast::error_code ec) {
      if (generation != self->linkGeneration) return;
      self->writing = false;
      if (ec) return self->Lost(generation);
      self->outgoing.pop_front();
      self->WriteNext(generation);
    });
  }

  // Reads one message, handles it and reads again, so a single read is pending at a time. The view
  // given to OnText() or OnBinary() points into the buffer and ends with consume(); whatever is
  // kept must be copied.
  void ReadNext(uint64_t generation) {
    auto self = shared_from_this();
    link->Read(buffer, [self, generation](beast::error_code ec) {
      if (generation != self->linkGeneration) return;
      if (ec) return self->Lost(generation);
      auto data = self->buffer.cdata();
      std::string_view bytes(static_cast<const char*>(data.data()), data.size());
      bool text = self->link->GotText();
      bool ok = text ? self->OnText(bytes) : self->OnBinary(bytes);
      self->buffer.consume(self->buffer.size());
      if (!ok) return self->Lost(generation);
      self->ReadNext(generation);
    });
  }

  // False when the server broke the protocol (the connection is then dropped).
  bool OnText(std::string_view text) {
    // A body was announced, so only a binary message may come now.
    if (bodyFor) return false;
    json message = json::parse(text.begin(), text.end(), nullptr, false);
    if (message.is_discarded() || !message.is_object()) return false;
    if (auto push = message.find("push"); push != message.end() && push->is_string()) {
      Deliver(PushEvent{push->get<std::string>(), std::move(message)});
      return true;
    }
    auto idIt = message.find("id");
    if (idIt == message.end() || !idIt->is_number_integer()) return false;
    int64_t id = idIt->get<int64_t>();
    auto it = sent.find(id);
    if (it == sent.end()) return true;  // not ours (or long gone)
    ServicesReply reply;
    reply.ok = message.value("ok", false);
    if (reply.ok) {
      if (message.contains("result") && message["result"].is_object()) reply.result = std::move(message["result"]);
    } else {
      const json& error = message.contains("error") && message["error"].is_object() ? message["error"] : json::object();
      reply.code = error.contains("code") && error["code"].is_string() ? error["code"].get<std::string>() : "internal";
      reply.message = error.contains("message") && error["message"].is_string() ? error["message"].get<std::string>()
                                                                                 : "The server refused.";
    }
    // Successful saved.read replies come in two messages: the result is parked in `fields` until
    // OnBinary() joins it with the bytes. The binary message must follow even for zero bytes, or
    // the next text message breaks the protocol. The entry stays in `sent` even if the request has
    // timed out, so that its bytes are still taken off the stream.
    if (reply.ok && it->second.op == "saved.read") {
      // The bytes come as the next message.
      bodyFor = id;
      it->second.fields = std::move(reply.result);
      return true;
    }
    Pending p = std::move(it->second);
    sent.erase(it);
    Complete(p, std::move(reply));
    return true;
  }

  bool OnBinary(std::string_view bytes) {
    if (!bodyFor) return false;
    auto it = sent.find(bodyFor);
    bodyFor = 0;
    if (it == sent.end()) return true;
    Pending p = std::move(it->second);
    sent.erase(it);
    ServicesReply reply;
    reply.ok = true;
    reply.result = std::move(p.fields);
    reply.body.assign(bytes.begin(), bytes.end());
    Complete(p, std::move(reply));
    return true;
  }

  void FailSent(const std::string& code, const std::string& message) {
    auto all = std::move(sent);
    sent.clear();
    for (auto& [id, p] : all) Complete(p, Failure(code, message));
  }

  void FailHeld(const std::string& code, const std::string& message) {
    auto all = std::move(held);
    held.clear();
    for (auto& p : all) Complete(p, Failure(code, message));
  }

  // Takes the link down without planning another. The generation is raised first, so that failing
  // a pending hello or signIn does not call Lost() again. Requests already sent fail with
  // "disconnected", because nobody knows whether the server carried them out; held ones stay.
  // Their replies enter the inbox before the disconnection, which is reported only if the player
  // was signed in.
  void Drop() {
    ++linkGeneration;
    if (link) link->Shut();
    FailSent("disconnected", "The connection to the services was lost.");
    outgoing.clear();
    writing = false;
    bodyFor = 0;
    if (signedIn) Deliver(DisconnectedEvent{});
    signedIn = false;
  }

  // One broken link may be reported by its read and its write; only the first report counts, since
  // Drop() raises the generation.
  void Lost(uint64_t generation) {
    if (generation != linkGeneration) return;
    Drop();
    if (!running) return;
    SetState(State::WaitingToReconnect);
    // Doubles from reconnectMin up to reconnectMax, then takes a random 50 to 100 % so that many
    // clients do not return together. With 1 s and 30 s, attempt 3 gives 8 s and waits 4 to 8 s;
    // attempt 5 gives 32 s, cut to 30, and waits 15 to 30 s. The exponent stops at 20 to keep the
    // power bounded.
    double delay = std::min(options.reconnectMax, options.reconnectMin * std::pow(2.0, std::min(attempt, 20)));
    ++attempt;
    delay *= std::uniform_real_distribution<double>(0.5, 1.0)(jitter);
    retry.expires_after(std::chrono::milliseconds(static_cast<int64_t>(delay * 1000)));
    retry.async_wait([self = shared_from_this()](beast::error_code ec) {
      // A wait that had already ended when End() cancelled the timer still gets here, hence the
      // second check.
      if (ec || !self->running) return;
      self->Connect();
    });
  }

  void End() {
    running = false;
    stopped = true;
    retry.cancel();
    Drop();
    FailSent("stopped", "The services connection is stopped.");
    FailHeld("stopped", "The services connection is stopped.");
    SetState(State::Stopped);
  }
};

ServicesConnection::ServicesConnection(Options options) : impl(std::make_shared<Impl>(std::move(options))) {
  // A plain pointer is enough: the destructor joins the thread while it still holds the Impl.
  impl->thread = std::thread([i = impl.get()] { i->io.run(); });
}

ServicesConnection::~ServicesConnection() {
  // The frame callback holds a plain `this`, so it goes first.
  if (frameToken) FrameLoop::CallbackPhase().Remove(frameToken);
  auto i = impl;
  asio::post(i->io, [i] {
    i->End();
    i->ticker.cancel();
    // The aborted operations run first; the socket's ping timer would keep run() going for
    // seconds, so the loop is stopped rather than left to run dry.
    asio::post(i->io, [i] { i->io.stop(); });
  });
  i->thread.join();
}

// Does nothing while running. After Stop() or a refused sign-in it begins afresh, with the
// reconnect delay back at its minimum.
void ServicesConnection::Start() {
  asio::post(impl->io, [i = impl] {
    if (i->running) return;
    i->Begin();
  });
}

void ServicesConnection::Stop() {
  asio::post(impl->io, [i = impl] { i->End(); });
}

void ServicesConnection::Request(const std::string& op, json fields, ReplyHandler onReply, std::vector<uint8_t> body) {
  Impl::Pending p;
  p.op = op;
  p.fields = std::move(fields);
  p.body = std::move(body);
  p.handler = std::move(onReply);
  // Counted from the call, not from sending: with a 10 s timeout, a request held for 7 s has 3 s
  // left for its reply.
  p.deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(impl->options.requestTimeout * 1000));
  asio::post(impl->io, [i = impl, p = std::move(p)]() mutable { i->Submit(std::move(p)); });
}

// The caller gives its own timeout, as several bodies may take longer to send than an ordinary
// request.
void ServicesConnection::RequestWithBodies(const std::string& op, json fields, std::vector<std::vector<uint8_t>> bodies,
                                           double timeout, ReplyHandler onReply) {
  Impl::Pending p;
  p.op = op;
  p.fields = std::move(fields);
  p.bodies = std::move(bodies);
  p.handler = std::move(onReply);
  p.deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(timeout * 1000));
  asio::post(impl->io, [i = impl, p = std::move(p)]() mutable { i->Submit(std::move(p)); });
}

// Hands over what the network thread has delivered, in order. The batch is swapped out so that
// handlers run without the lock and may make new requests; what arrives meanwhile waits for the
// next Poll().
void ServicesConnection::Poll() {
  if (!impl->inboxFilled.load(std::memory_order_acquire)) return;
  std::vector<Impl::Delivery> batch;
  {
    std::lock_guard<std::mutex> lock(impl->inboxMutex);
    batch.swap(impl->inbox);
    // Cleared under the lock that Deliver() also holds when setting it, so the flag cannot be lost
    // for an entry added after the swap.
    impl->inboxFilled.store(false, std::memory_order_relaxed);
  }
  for (auto& d : batch) {
    std::visit(
        [this](auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, Impl::ReplyEvent>) {
            if (e.handler) e.handler(e.reply);
          } else if constexpr (std::is_same_v<E, Impl::PushEvent>) {
            OnPush.Raise(e.name, e.message);
          } else if constexpr (std::is_same_v<E, Impl::SignedInEvent>) {
            // Stored before the event is raised, so its subscribers already see the new player and
            // operations.
            playerId = e.playerId;
            playerName = e.name;
            serverOps = e.ops;
            OnSignedIn.Raise();
          } else if constexpr (std::is_same_v<E, Impl::SignInFailedEvent>) {
            OnSignInFailed.Raise(e.message);
          } else if constexpr (std::is_same_v<E, Impl::DisconnectedEvent>) {
            OnDisconnected.Raise();
          } else if constexpr (std::is_same_v<E, Impl::StateEvent>) {
            state = e.state;
          }
        },
        d);
  }
}

// Polls once in each callback phase; a second call changes nothing. Without it, the owner has to
// call Poll() itself.
void ServicesConnection::AttachToFrame() {
  if (frameToken) return;
  frameToken = FrameLoop::CallbackPhase().Add([this] { Poll(); });
}

// The state as of the last Poll(), which may lag behind the network thread. Read it on the thread
// that polls.
ServicesConnection::State ServicesConnection::CurrentState() const { return state; }

// Takes the first line only, without a trailing carriage return, and demands exactly 64 lowercase
// hexadecimal digits; capitals or a trailing space are refused. Throws std::runtime_error naming
// the path, never the content.
std::string ServicesConnection::ReadTokenFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the token file " + path);
  std::string token;
  std::getline(in, token);
  if (!token.empty() && token.back() == '\r') token.pop_back();
  bool hex = token.size() == 64 && token.find_first_not_of("0123456789abcdef") == std::string::npos;
  if (!hex) throw std::runtime_error("the token file " + path + " does not hold a token");
  return token;
}

}  // namespace kestrin

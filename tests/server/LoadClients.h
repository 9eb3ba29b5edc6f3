#pragma once
// Many protocol clients on one asio thread, for the load test and the round-trip bench: each
// greets, signs in by name, queues for a quick match of its own variant and then calls the
// test's handler with every message. Lighter than a game connection per client, so the
// figures are the server's, not the client threads'.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace kestrin::test {

class LoadClient : public std::enable_shared_from_this<LoadClient> {
 public:
  using Handler = std::function<void(LoadClient&, const nlohmann::json&)>;

  LoadClient(boost::asio::io_context& io, std::string name) : name(std::move(name)), ws(io) {}

  void Start(uint16_t port, int variant) {
    namespace asio = boost::asio;
    auto self = shared_from_this();
    asio::ip::tcp::endpoint at(asio::ip::make_address("127.0.0.1"), port);
    boost::beast::get_lowest_layer(ws).async_connect(at, [self, variant](boost::beast::error_code ec) {
      if (ec) return self->Fail("connect: " + ec.message());
      boost::beast::get_lowest_layer(self->ws).socket().set_option(asio::ip::tcp::no_delay(true));
      self->ws.async_handshake("127.0.0.1", "/", [self, variant](boost::beast::error_code ec) {
        if (ec) return self->Fail("handshake: " + ec.message());
        self->Call("hello", {{"protocol", 1}});
        self->Call("signIn", {{"name", self->name}, {"dev", true}});
        if (variant >= 0) self->Call("match.quick", {{"variant", variant}});
        self->Read();
      });
    });
  }

  int64_t Call(const std::string& op, nlohmann::json fields = nlohmann::json::object()) {
    fields["id"] = ++lastId;
    fields["op"] = op;
    Send(fields.dump());
    return lastId;
  }

  void Close() {
    boost::beast::error_code ignored;
    boost::beast::get_lowest_layer(ws).socket().close(ignored);
  }

  Handler onMessage;
  std::string name, error;
  // What tests keep per client.
  std::string room, partner, partnerParticipant;
  int sent = 0, received = 0, replies = 0;
  bool connected = false, outOfOrder = false, stray = false;

 private:
  void Send(std::string text) {
    out.push_back(std::move(text));
    if (out.size() == 1) Write();
  }
  void Write() {
    auto self = shared_from_this();
    ws.async_write(boost::asio::buffer(out.front()), [self](boost::beast::error_code ec, std::size_t) {
      if (ec) return self->Fail("write: " + ec.message());
      self->out.pop_front();
      if (!self->out.empty()) self->Write();
    });
  }
  void Read() {
    auto self = shared_from_this();
    ws.async_read(buffer, [self](boost::beast::error_code ec, std::size_t) {
      if (ec) return self->Fail("read: " + ec.message());
      auto j = nlohmann::json::parse(boost::beast::buffers_to_string(self->buffer.data()), nullptr, false);
      self->buffer.consume(self->buffer.size());
      if (self->onMessage) self->onMessage(*self, j);
      self->Read();
    });
  }
  void Fail(const std::string& why) {
    if (error.empty()) error = why;
  }

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws;
  boost::beast::flat_buffer buffer;
  std::deque<std::string> out;
  int64_t lastId = 0;
};

}  // namespace kestrin::test

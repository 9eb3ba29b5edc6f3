#pragma once
// A bare WebSocket client for the server's tests: sends exactly the bytes a test gives it
// (garbage, oversized or malformed frames) and reads with a time limit, so a test can see what
// the server answers and when it closes.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kestrin::test {

namespace beast = boost::beast;

class RawClient {
 public:
  struct Message {
    bool text = true;
    std::string data;
    nlohmann::json Json() const { return nlohmann::json::parse(data); }
  };

  explicit RawClient(uint16_t port, bool handshake = true) : ws(io) {
    namespace asio = boost::asio;
    asio::ip::tcp::endpoint at(asio::ip::make_address("127.0.0.1"), port);
    beast::get_lowest_layer(ws).connect(at);
    beast::get_lowest_layer(ws).socket().set_option(asio::ip::tcp::no_delay(true));
    ws.read_message_max(16 * 1024 * 1024);
    if (handshake) ws.handshake("127.0.0.1", "/");
  }

  // Raw bytes on the TCP socket, before or instead of the WebSocket handshake.
  void SendRaw(const std::string& bytes) {
    boost::asio::write(beast::get_lowest_layer(ws).socket(), boost::asio::buffer(bytes));
  }
  void Text(const std::string& text) {
    ws.text(true);
    ws.write(boost::asio::buffer(text));
  }
  void Json(const nlohmann::json& j) { Text(j.dump()); }
  void Binary(const std::string& bytes) {
    ws.binary(true);
    ws.write(boost::asio::buffer(bytes));
  }
  // Sends without waiting; errors (the server closed) are ignored.
  bool TryText(const std::string& text) {
    beast::error_code ec;
    ws.text(true);
    ws.write(boost::asio::buffer(text), ec);
    return !ec;
  }

  // The next message, or nullopt when the connection closed or nothing came in time.
  std::optional<Message> Read(double seconds = 5) {
    beast::flat_buffer buffer;
    std::optional<beast::error_code> result;
    ws.async_read(buffer, [&](beast::error_code ec, std::size_t) { result = ec; });
    io.restart();
    io.run_for(std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)));
    if (!result) {
      timedOut = true;
      beast::get_lowest_layer(ws).cancel();
      io.restart();
      io.run();
      return std::nullopt;
    }
    if (*result) {
      closed = true;
      closeCode = ws.reason().code;
      return std::nullopt;
    }
    Message m;
    m.text = ws.got_text();
    m.data = beast::buffers_to_string(buffer.data());
    return m;
  }

  // Reads until a reply with this id comes (pushes are skipped and kept).
  std::optional<nlohmann::json> ReplyTo(int64_t id, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
      auto m = Read(std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count());
      if (!m) return std::nullopt;
      if (!m->text) continue;
      auto j = m->Json();
      if (j.contains("push")) {
        pushes.push_back(j);
        continue;
      }
      if (j.value("id", int64_t{-1}) == id) return j;
    }
    return std::nullopt;
  }

  nlohmann::json Call(const std::string& op, nlohmann::json fields = nlohmann::json::object()) {
    fields["id"] = ++lastId;
    fields["op"] = op;
    Json(fields);
    auto reply = ReplyTo(lastId);
    return reply ? *reply : nlohmann::json();
  }

  // hello and a development sign-in.
  void SignIn(const std::string& name) {
    Call("hello", {{"protocol", 1}});
    Call("signIn", {{"name", name}, {"dev", true}});
  }

  // True when the server closed the connection within the time (a read sees the close).
  bool ClosedWithin(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
      auto m = Read(std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count());
      if (!m) return closed;
    }
    return false;
  }

  // True when the server ends the TCP connection within the time (whatever it sent first).
  bool SocketEndsWithin(double seconds) {
    auto& socket = beast::get_lowest_layer(ws).socket();
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    char scratch[4096];
    while (std::chrono::steady_clock::now() < until) {
      std::optional<beast::error_code> result;
      socket.async_read_some(boost::asio::buffer(scratch), [&](beast::error_code ec, std::size_t) { result = ec; });
      io.restart();
      io.run_for(std::chrono::milliseconds(100));
      if (!result) {
        socket.cancel();
        io.restart();
        io.run();
        continue;
      }
      if (*result) return true;
    }
    return false;
  }

  int64_t lastId = 0;
  bool closed = false, timedOut = false;
  uint16_t closeCode = 0;
  std::vector<nlohmann::json> pushes;

 private:
  boost::asio::io_context io;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws;
};

}  // namespace kestrin::test

#pragma once
// The message handler alone, over a real store in a temporary folder, with an outbox that keeps
// what each connection would receive and runs delayed tasks when the test says so.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "server/Hub.h"
#include "server/ServerFixture.h"
#include "server/SqliteStore.h"

namespace kestrin::test {

class RecordingOutbox : public server::Outbox {
 public:
  struct Sent {
    bool text;
    std::string data;
  };
  std::map<server::ConnId, std::deque<Sent>> sent;
  std::map<server::ConnId, uint16_t> closed;
  std::vector<std::function<void()>> tasks;
  int64_t now = 1'700'000'000'000;

  void Text(server::ConnId c, std::string m) override { sent[c].push_back({true, std::move(m)}); }
  void Binary(server::ConnId c, std::vector<uint8_t> b) override { sent[c].push_back({false, std::string(b.begin(), b.end())}); }
  void Close(server::ConnId c, uint16_t code, const std::string&) override { closed[c] = code; }
  void After(int, std::function<void()> task) override { tasks.push_back(std::move(task)); }
  int64_t Now() override { return now++; }
  void RunTasks() {
    for (int round = 0; round < 100 && !tasks.empty(); ++round) {
      auto batch = std::move(tasks);
      tasks.clear();
      for (auto& t : batch) t();
    }
  }
};

class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = TempFolder("hub");
    store = std::make_unique<server::SqliteStore>(folder + "/services.db");
    hub = std::make_unique<server::Hub>(*store, TestConfig(), outbox, true);
  }
  void TearDown() override {
    hub.reset();
    store.reset();
    std::filesystem::remove_all(folder);
  }

  server::ConnId Open() {
    server::ConnId c = nextConn++;
    hub->Opened(c);
    return c;
  }
  // A connection greeted and signed in by name.
  server::ConnId SignedIn(const std::string& name) {
    server::ConnId c = Open();
    Call(c, "hello", {{"protocol", 1}});
    auto r = Call(c, "signIn", {{"name", name}, {"dev", true}});
    EXPECT_TRUE(r.value("ok", false)) << r.dump();
    return c;
  }
  // Sends a request and returns its reply (pushes before it are kept in `pushes`).
  nlohmann::json Call(server::ConnId c, const std::string& op, nlohmann::json fields = nlohmann::json::object()) {
    fields["id"] = ++lastId;
    fields["op"] = op;
    hub->Text(c, fields.dump());
    return ReplyTo(c, lastId);
  }
  nlohmann::json ReplyTo(server::ConnId c, int64_t id) {
    auto& q = outbox.sent[c];
    while (!q.empty()) {
      auto s = q.front();
      q.pop_front();
      if (!s.text) {
        bodies[c].push_back(s.data);
        continue;
      }
      auto j = nlohmann::json::parse(s.data);
      if (j.contains("push")) pushes[c].push_back(j);
      else if (j.value("id", int64_t{0}) == id) {
        // A body sent straight after the reply belongs to it.
        if (!q.empty() && !q.front().text) {
          bodies[c].push_back(q.front().data);
          q.pop_front();
        }
        return j;
      }
    }
    return nlohmann::json();
  }
  // Every push waiting for the connection, in order.
  std::vector<nlohmann::json> Pushes(server::ConnId c) {
    ReplyTo(c, -1);
    auto out = std::move(pushes[c]);
    pushes[c].clear();
    return out;
  }
  static std::string Code(const nlohmann::json& reply) {
    return reply.value("ok", true) ? "" : reply["error"].value("code", "");
  }

  std::string folder;
  RecordingOutbox outbox;
  std::unique_ptr<server::SqliteStore> store;
  std::unique_ptr<server::Hub> hub;
  server::ConnId nextConn = 1;
  int64_t lastId = 0;
  std::map<server::ConnId, std::vector<nlohmann::json>> pushes;
  std::map<server::ConnId, std::vector<std::string>> bodies;
};

}  // namespace kestrin::test

namespace kestrin::test {
inline std::string ServicesTokenOf(const std::string& file) {
  std::ifstream in(file);
  std::string token;
  std::getline(in, token);
  return token;
}
}  // namespace kestrin::test

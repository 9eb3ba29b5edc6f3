// Faults on the wire against the running server: bytes that are not a WebSocket, frames the
// protocol forbids, a client that never reads. Each ends that one connection; a match going on
// beside it never notices.
#include "server/ConnectionFixture.h"
#include "server/RawClient.h"

#include <chrono>
#include <thread>

namespace kestrin::test {

namespace {
// Two players in a room, to show that the others go on.
struct Bystanders {
  explicit Bystanders(uint16_t port) : a(port), b(port) {
    a.SignIn("alice");
    b.SignIn("bob");
    room = a.Call("match.quick")["result"]["room"];
    b.Call("match.quick");
  }
  bool StillTalking(const std::string& text) {
    auto r = a.Call("room.send", {{"room", room}, {"data", text}});
    if (!r.value("ok", false)) return false;
    for (int i = 0; i < 10; ++i) {
      auto m = b.Read(2);
      if (!m) return false;
      auto j = m->Json();
      if (j.value("push", "") == "room.message") return j["data"] == text;
    }
    return false;
  }
  RawClient a, b;
  std::string room;
};
}  // namespace

TEST_F(ServerTest, FaultsOnTheWireCloseOnlyThatConnection) {
  Bystanders others(Port());
  struct Case {
    std::string name;
    std::function<void(RawClient&)> send;
    bool handshake;
  };
  const std::vector<Case> cases = {
      {"garbage before the handshake", [](RawClient& c) { c.SendRaw(std::string("\x16\x03\x01\x00\xff garbage\r\n\r\n", 18)); }, false},
      {"an HTTP request that is not an upgrade", [](RawClient& c) { c.SendRaw("GET / HTTP/1.1\r\nHost: x\r\n\r\n"); }, false},
      {"bad UTF-8", [](RawClient& c) { c.Text("{\"id\":1,\"op\":\"hello\",\"protocol\":1,\"client\":\"\xc3\x28\"}"); }, true},
      {"a frame over the cap", [](RawClient& c) { c.Text("{\"id\":1,\"op\":\"hello\",\"pad\":\"" + std::string(70000, 'x') + "\"}"); }, true},
      {"not JSON", [](RawClient& c) { c.Text("hello?"); }, true},
      {"a first message that is not hello", [](RawClient& c) { c.Text(R"({"id":1,"op":"saved.list"})"); }, true},
      {"a binary first message", [](RawClient& c) { c.Binary("\x01\x02"); }, true},
  };
  for (auto& c : cases) {
    RawClient bad(Port(), c.handshake);
    // The server may cut the socket while a long bad frame is still going out; that is the
    // outcome under test, not a failure of the sender.
    try {
      c.send(bad);
    } catch (const boost::system::system_error&) {
    }
    // Without a WebSocket there is no close frame: the socket just ends.
    EXPECT_TRUE(c.handshake ? bad.ClosedWithin(3) : bad.SocketEndsWithin(3)) << c.name;
    EXPECT_TRUE(others.StillTalking(c.name)) << c.name;
  }
  // The last bad socket may still be closing on the server's thread: give it a moment.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (server->Stats().connections != 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(server->Stats().connections, 2);
}

TEST_F(ServerTest, AClientThatNeverReadsIsCutOffAlone) {
  Bystanders others(Port());
  RawClient sloth(Port());
  sloth.SignIn("sloth");
  std::string room = sloth.Call("match.quick")["result"]["room"];
  RawClient talker(Port());
  talker.SignIn("talker");
  talker.Call("match.quick");
  // The sloth reads nothing from here on; the talker fills its queue with 60 KiB messages.
  std::string chunk(60000, 'z');
  bool cut = false;
  for (int i = 0; i < 1000 && !cut; ++i) {
    auto r = talker.Call("room.send", {{"room", room}, {"data", chunk}});
    if (!r.value("ok", false)) {
      cut = true;
      EXPECT_EQ(r["error"]["code"], "not_connected") << r.dump();
    }
  }
  EXPECT_TRUE(cut) << "the server kept queueing for a client that never reads";
  bool told = false;
  for (auto& p : talker.pushes) told |= p.value("push", "") == "room.participantLeft";
  for (int i = 0; i < 5 && !told; ++i)
    if (auto m = talker.Read(1)) told |= m->Json().value("push", "") == "room.participantLeft";
  EXPECT_TRUE(told);
  EXPECT_TRUE(others.StillTalking("after the sloth"));
  EXPECT_EQ(talker.Call("saved.list").value("ok", false), true) << "the talker's own connection goes on";
}

TEST_F(ServerTest, TwoConnectionsCommittingOneNameLeaveOneWholeSave) {
  ServicesConnection one(DevOptions(Port(), "alice")), two(DevOptions(Port(), "alice")), reader(DevOptions(Port(), "alice"));
  one.Start(), two.Start(), reader.Start();
  ASSERT_TRUE(Ask(one, "saved.open", {{"name", "shared"}, {"create", "new"}}).ok);
  std::vector<uint8_t> a(1 << 20, 'a'), b(1 << 20, 'b');
  for (size_t i = 0; i < a.size(); i += 4096) a[i] = 'A', b[i] = 'B';
  int done = 0, torn = 0, reads = 0;
  // The reader reads again and again while the two writers race.
  std::function<void()> readAgain = [&] {
    reader.Request("saved.read", {{"name", "shared"}}, [&](const ServicesReply& r) {
      if (r.ok) {
        ++reads;
        bool whole = (r.body == a && r.result["description"] == "a") || (r.body == b && r.result["description"] == "b");
        torn += !whole;
      }
      if (done < 40) readAgain();
    });
  };
  readAgain();
  for (int i = 0; i < 20; ++i) {
    one.Request("saved.commit", {{"name", "shared"}, {"description", "a"}}, [&](const ServicesReply& r) { done += r.ok; }, a);
    two.Request("saved.commit", {{"name", "shared"}, {"description", "b"}}, [&](const ServicesReply& r) { done += r.ok; }, b);
  }
  ASSERT_TRUE(PollUntil({&one, &two, &reader}, [&] { return done == 40; }, 30)) << done;
  EXPECT_GT(reads, 0);
  EXPECT_EQ(torn, 0);
  auto last = Ask(reader, "saved.read", {{"name", "shared"}});
  EXPECT_TRUE(last.body == a || last.body == b);
}

TEST(ServicesListen, AnAddressOffLoopbackNeedsTls) {
  std::string folder = TempFolder("listen");
  server::ServerOptions o;
  o.dataDir = folder + "/data";
  o.listen = "0.0.0.0:0";
  try {
    server::Server s(o);
    ADD_FAILURE() << "started on 0.0.0.0 without TLS";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("needs TLS"), std::string::npos) << e.what();
  }
  ProgramRun run = RunProgram({ServicesProgram(), "serve", "--data-dir", folder + "/data", "--listen", "0.0.0.0:0"}, folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("needs TLS"), std::string::npos) << run.err;
  for (std::string bad : {"127.0.0.1", "127.0.0.1:70000", "nowhere:80", ":80"}) {
    ProgramRun r = RunProgram({ServicesProgram(), "serve", "--data-dir", folder + "/data", "--listen", bad}, folder);
    EXPECT_EQ(r.status, 1) << bad;
  }
  std::filesystem::remove_all(folder);
}

TEST(ServicesListen, OverTlsTheClientVerifiesTheServer) {
  std::string folder = TempFolder("tls");
  std::string cert = folder + "/cert.pem", key = folder + "/key.pem";
  std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost -addext "
                     "subjectAltName=DNS:localhost -keyout " + key + " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  server::ServerOptions o;
  o.dataDir = folder + "/data";
  o.listen = "0.0.0.0:0";
  o.tlsCert = cert;
  o.tlsKey = key;
  o.insecureDev = true;
  server::Server s(o);
  ServicesConnection::Options co = DevOptions(s.Port(), "alice");
  co.host = "localhost";
  co.tls = true;
  co.caFile = cert;
  ServicesConnection trusted(co);
  trusted.Start();
  EXPECT_TRUE(Ask(trusted, "saved.list").ok);

  // Without the certificate as its authority, the client never signs in.
  co.caFile.clear();
  co.requestTimeout = 1;
  ServicesConnection doubtful(co);
  doubtful.Start();
  EXPECT_EQ(Ask(doubtful, "saved.list").code, "timeout");
  // And plain WebSocket to a TLS port goes nowhere.
  ServicesConnection::Options plain = DevOptions(s.Port(), "alice");
  plain.requestTimeout = 1;
  ServicesConnection clear(plain);
  clear.Start();
  EXPECT_EQ(Ask(clear, "saved.list").code, "timeout");
  std::filesystem::remove_all(folder);
}

}  // namespace kestrin::test

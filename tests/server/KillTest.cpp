// Killed processes: a player killed mid-match (the partner is told within a second, the room
// goes, the player can queue again), a player killed while queued (no ghost match), the server
// killed with requests pending (each fails once) and killed during commits (old or new blob).
#include <openssl/evp.h>

#include <random>

#include "server/ConnectionFixture.h"

namespace kestrin::test {

namespace {
// services_peer in its own process; what it prints goes to a file the test reads.
struct Peer {
  Peer(uint16_t port, const std::string& name, int variant, const std::string& mode, const std::string& folder) {
    // The running count gives each peer its own file, even when a name and variant are used again,
    // so no peer reads an earlier one's output.
    out = folder + "/" + name + "-" + std::to_string(variant) + "-" + std::to_string(++count) + ".out";
    std::string program = std::string(KESTRIN_BINARY_DIR) + "/tests/services_peer";
    std::vector<std::string> args = {program, std::to_string(port), name, std::to_string(variant), mode};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not be changed or destroyed before the
    // spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed spawn leaves pid at -1, which Kill treats as nothing to do.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Peer() { Kill(); }
  // Matches the start of a line, not the whole line. A file that does not exist yet gives no lines
  // and so false, which makes this fit for polling.
  bool Printed(const std::string& word) const {
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(word, 0) == 0) return true;
    return false;
  }
  // SIGKILL cannot be caught, so the peer gets no chance to say goodbye to the server. waitpid
  // reaps it, and resetting pid makes the destructor's second call harmless.
  void Kill() {
    // For kill, 0 and -1 do not mean one process but a whole group or everything it may signal, so
    // neither may get through.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  pid_t pid = -1;
  std::string out;
  static inline int count = 0;
};

// The surviving end of a match and what its pushes have reported so far. The tests wait on these
// fields through PollSides.
struct Side {
  std::unique_ptr<ServicesConnection> c;
  std::string room;
  int messages = 0;
  bool connected = false;
  std::optional<std::chrono::steady_clock::time_point> told;
  // Needs c to be set already. The handler keeps this pointer, so a Side must not move afterwards;
  // the test sizes its vector once and never grows it.
  void Listen() {
    c->OnPush.Add([this](const std::string& name, const nlohmann::json& m) {
      if (name == "room.connected") {
        room = m["room"];
        connected = true;
      } else if (name == "room.message") {
        ++messages;
      } else if (name == "room.participantLeft" && m["status"] == "disconnected" && !told) {
        // Only the first notice sets the time, and only one with status "disconnected", which a
        // partner leaving in the ordinary way would not give.
        told = std::chrono::steady_clock::now();
      }
    });
  }
};

// Returns true as soon as done holds, even without a poll, and false once the time is up. All
// sides are polled in each round so that none of them holds up the others.
template <typename Pred>
bool PollSides(std::vector<Side>& sides, Pred done, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    for (auto& s : sides) s.c->Poll();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Returns the 32 raw digest bytes, not hex text, so it is good for comparing but not for printing.
std::string Sha(const std::vector<uint8_t>& bytes) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  EVP_Digest(bytes.data(), bytes.size(), d, &n, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<char*>(d), n);
}
}  // namespace

TEST(ServicesKill, AKilledPlayersPartnerIsToldWithinASecondAndThePlayerCanQueueAgain) {
  constexpr int kRooms = 20;
  std::string folder = TempFolder("kill");
  ServerProcess server(folder + "/data", {"--insecure-dev"});
  std::vector<Side> sides(kRooms);
  std::vector<std::unique_ptr<Peer>> peers;
  for (int i = 0; i < kRooms; ++i) {
    sides[i].c = std::make_unique<ServicesConnection>(DevOptions(server.port, "stayer" + std::to_string(i)));
    sides[i].Listen();
    sides[i].c->Start();
    // Stayer i and goner i both ask for variant i, which keeps the twenty pairs apart.
    sides[i].c->Request("match.quick", {{"variant", i}}, [](const ServicesReply& r) { EXPECT_TRUE(r.ok); });
    peers.push_back(std::make_unique<Peer>(server.port, "goner" + std::to_string(i), i, "exchange", folder));
  }
  // Mid-exchange: every stayer has heard its peer.
  ASSERT_TRUE(PollSides(sides, [&] { return std::all_of(sides.begin(), sides.end(), [](auto& s) { return s.messages > 20; }); }, 20));
  // Taken before the first kill, and each Kill waits for its process to end. The measured times
  // therefore include killing all twenty and can only overstate the delay.
  auto killed = std::chrono::steady_clock::now();
  for (auto& p : peers) p->Kill();
  ASSERT_TRUE(PollSides(sides, [&] { return std::all_of(sides.begin(), sides.end(), [](auto& s) { return s.told.has_value(); }); }, 5));
  double worst = 0;
  for (auto& s : sides) worst = std::max(worst, std::chrono::duration<double>(*s.told - killed).count());
  std::printf("kill: the slowest of %d partners was told after %.3f s\n", kRooms, worst);
  EXPECT_LT(worst, 1.0);

  // The rooms go once the stayers leave; the killed players queue again and are matched.
  int left = 0;
  // Adds one for each successful reply, so a refused leave keeps the count below 20 and fails the
  // wait.
  for (auto& s : sides) s.c->Request("room.leave", {{"room", s.room}}, [&](const ServicesReply& r) { left += r.ok; });
  ASSERT_TRUE(PollSides(sides, [&] { return left == kRooms; }, 5));
  auto stats = Ask(*sides[0].c, "server.stats").result;
  EXPECT_EQ(stats["rooms"], 0);
  // These flags are still true from the first match; left so, the last wait would succeed at once.
  for (auto& s : sides) s.connected = false;
  peers.clear();
  for (int i = 0; i < kRooms; ++i) {
    // The same player names return in new processes. Variants 100 to 119 keep this round clear of
    // the first one's 0 to 19.
    peers.push_back(std::make_unique<Peer>(server.port, "goner" + std::to_string(i), 100 + i, "queue", folder));
    sides[i].c->Request("match.quick", {{"variant", 100 + i}}, [](const ServicesReply& r) { EXPECT_TRUE(r.ok) << r.code; });
  }
  ASSERT_TRUE(PollSides(sides, [&] { return std::all_of(sides.begin(), sides.end(), [](auto& s) { return s.connected; }); }, 20));
  std::filesystem::remove_all(folder);
}

TEST(ServicesKill, AKilledQueuedPlayerIsNeverMatched) {
  std::string folder = TempFolder("ghost");
  ServerProcess server(folder + "/data", {"--insecure-dev"});
  Peer ghost(server.port, "ghost", 7, "queue", folder);
  ServicesConnection probe(DevOptions(server.port, "probe"));
  probe.Start();
  // Waits up to two seconds for the peer to report itself queued. Killed before that, it would
  // leave no entry behind and the test would prove nothing.
  for (int i = 0; i < 200 && !ghost.Printed("queued"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(ghost.Printed("queued"));
  EXPECT_EQ(Ask(probe, "server.stats").result["queued"], 1);
  ghost.Kill();
  // The server needs a moment to notice the dead connection, so its queue count is polled instead
  // of checked once.
  for (int i = 0; i < 100 && Ask(probe, "server.stats").result["queued"] != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Ask(probe, "server.stats").result["queued"], 0);
  ServicesConnection player(DevOptions(server.port, "player"));
  bool matched = false;
  player.OnPush.Add([&](const std::string& name, const nlohmann::json&) { matched |= name == "room.connected"; });
  player.Start();
  // The same variant 7 as the killed player, so a leftover entry would be a match for this one.
  EXPECT_TRUE(Ask(player, "match.quick", {{"variant", 7}}).ok);
  // Here running out of time is the good outcome, so the result is ignored and the flag is checked
  // afterwards.
  PollUntil(player, [&] { return matched; }, 0.5);
  EXPECT_FALSE(matched) << "a ghost match formed with a killed player";
  EXPECT_EQ(Ask(probe, "server.stats").result["queued"], 1);
  std::filesystem::remove_all(folder);
}

TEST(ServicesKill, AKilledServerFailsEveryPendingRequestOnce) {
  std::string folder = TempFolder("deadserver");
  auto server = std::make_unique<ServerProcess>(folder + "/data", std::vector<std::string>{"--insecure-dev"});
  constexpr int kClients = 10, kEach = 20;
  std::vector<std::unique_ptr<ServicesConnection>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<ServicesConnection>(DevOptions(server->port, "p" + std::to_string(i))));
    clients.back()->Start();
    // An answered request shows that this client is connected and signed in before the server is
    // stopped.
    ASSERT_TRUE(Ask(*clients.back(), "saved.list").ok);
  }
  // Stopped, the server takes the requests but answers none; then it dies.
  kill(server->pid, SIGSTOP);
  // Stopped means stopped: the signal lands asynchronously, so wait for the kernel to say so.
  for (int i = 0; i < 500; ++i) {
    // The third field of this file is the process state: T is stopped, t is stopped by a tracer.
    // Splitting at blanks works as long as the program's name contains none.
    std::ifstream stat("/proc/" + std::to_string(server->pid) + "/stat");
    std::string pid, comm, state;
    stat >> pid >> comm >> state;
    if (state == "T" || state == "t") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One slot per request, at i * 20 + k: client 3's request 5 uses slot 65. The callback keeps its
  // own copy of that index because the loop variables are gone when it runs.
  std::vector<int> calls(kClients * kEach, 0);
  std::vector<std::string> codes(kClients * kEach);
  for (int i = 0; i < kClients; ++i)
    for (int k = 0; k < kEach; ++k)
      clients[i]->Request("saved.list", {}, [&, n = i * kEach + k](const ServicesReply& r) {
        ++calls[n];
        codes[n] = r.code;
      });
  // Gives the requests time to go out while the stopped server cannot answer. SIGKILL then ends it
  // without it having to be resumed.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  server->Kill();
  auto done = [&] { return std::all_of(calls.begin(), calls.end(), [](int c) { return c > 0; }); };
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // The time limit keeps a lost callback from hanging the test; its slot then shows 0 in the
  // checks below.
  while (!done() && std::chrono::steady_clock::now() < until)
    for (auto& c : clients) c->Poll();
  for (int n = 0; n < kClients * kEach; ++n) {
    EXPECT_EQ(calls[n], 1) << n;
    EXPECT_EQ(codes[n], "disconnected") << n;
  }
  // Every request has had its callback by now, so another poll could only bring a surplus one.
  for (auto& c : clients) c->Poll();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 1), kClients * kEach) << "never a second callback";
  std::filesystem::remove_all(folder);
}

TEST(ServicesKill, AServerKilledDuringACommitKeepsTheOldOrTheNewSave) {
  std::string folder = TempFolder("killcommit");
  std::string data = folder + "/data";
  std::vector<std::vector<uint8_t>> blobs;
  for (int k = 0; k < 2; ++k) {
    // 2 MiB each, filled from seeds 1 and 2, so the two blobs differ from each other but are the
    // same in every run.
    std::vector<uint8_t> b(2 << 20);
    std::mt19937 gen(k + 1);
    for (auto& x : b) x = static_cast<uint8_t>(gen());
    blobs.push_back(b);
  }
  std::mt19937 when(42);
  int kept[2] = {0, 0};
  // Every round starts a server on the same data folder, so what survived one kill is the old save
  // of the next round.
  for (int round = 0; round < 6; ++round) {
    auto server = std::make_unique<ServerProcess>(data, std::vector<std::string>{"--insecure-dev"});
    {
      ServicesConnection c(DevOptions(server->port, "alice"));
      c.Start();
      ASSERT_TRUE(Ask(c, "saved.open", {{"name", "save"}, {"create", "any"}}).ok);
      // A complete save must exist before the first kill, or a round could end with nothing to
      // read. Later rounds inherit theirs.
      if (round == 0) {
        ASSERT_TRUE(Ask(c, "saved.commit", {{"name", "save"}, {"description", "blob 0"}}, blobs[0]).ok);
      }
      // Commits back to back until the server dies somewhere inside one.
      int sent = 0;
      // Each successful reply sends the next commit, so one is nearly always under way when the
      // kill comes. A failed reply ends the chain.
      std::function<void()> next = [&] {
        // Gives 1, 0, 1 and so on, so each commit in a round replaces the content of the one
        // before it.
        int k = ++sent % 2;
        c.Request("saved.commit", {{"name", "save"}, {"description", "blob " + std::to_string(k)}},
                  [&](const ServicesReply& r) {
                    if (r.ok) next();
                  },
                  blobs[k]);
      };
      next();
      // Kills after 50 to 449 ms; the generator's fixed seed repeats the same delays in every run.
      auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50 + when() % 400);
      while (std::chrono::steady_clock::now() < until) c.Poll();
      server->Kill();
    }
    // The new server starts before the assignment destroys the old object, so the old process has
    // to be dead already, which the Kill above ensures.
    server = std::make_unique<ServerProcess>(data, std::vector<std::string>{"--insecure-dev"});
    ServicesConnection c(DevOptions(server->port, "alice"));
    c.Start();
    auto read = Ask(c, "saved.read", {{"name", "save"}});
    ASSERT_TRUE(read.ok) << read.code;
    std::string sha = Sha(read.body);
    bool isA = sha == Sha(blobs[0]), isB = sha == Sha(blobs[1]);
    ASSERT_TRUE(isA || isB) << "round " << round << ": a torn save of " << read.body.size() << " bytes";
    // Whole bytes under the other blob's description would also be a half-done commit, one that
    // the hash alone would not reveal.
    EXPECT_EQ(read.result["description"], isA ? "blob 0" : "blob 1") << "the description goes with its bytes";
    // The tally is only printed. Which blob survives depends on the moment of the kill, so neither
    // outcome is required.
    ++kept[isA ? 0 : 1];
  }
  std::printf("kill during commit: old or new every time (%d times blob 0, %d times blob 1)\n", kept[0], kept[1]);
  std::filesystem::remove_all(folder);
}

}  // namespace kestrin::test

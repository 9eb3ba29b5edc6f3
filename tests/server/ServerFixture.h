/*
 * Gives a test its own folder and a server on top of it, either built inside the test's process or
 * spawned as a separate program. The spawned server reports its port through a file in its data
 * folder, and the constructor returns only once that port has been read, so a test can connect at
 * once. One-off commands go through a helper that waits for the program and hands back its exit
 * status and output. Both kinds of server are stopped by their owner's cleanup, and the in-process
 * fixture does so before it deletes the folder.
 */
#pragma once
// A services server for one test: in-process on a loopback port over a fresh data folder, or
// the kestrin-services program as a child process (for the tests that kill it).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/Server.h"

// Handed to posix_spawn, so a child gets the test's environment as it is at the moment of the
// spawn.
extern char** environ;

namespace kestrin::test {

// mkdtemp writes the chosen name over the X's in place, so the pattern must be a writable string,
// and it then holds the path to return. The caller removes the folder.
inline std::string TempFolder(const std::string& tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("kestrin-" + tag + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  return pattern;
}

inline server::ServerConfig TestConfig() {
  server::ServerConfig c;
  c.leaderboards = {"kestrin.leaderboard.course0.white.white", "kestrin.leaderboard.course1.blue.blue"};
  c.achievements = {"kestrin.achievement.aces.1", "kestrin.achievement.aces.2"};
  c.video.loadDelayMs = 20;
  c.video.stepDelayMs = 5;
  c.surveys = {{"welcome", 25}, {"second", 40}};
  return c;
}

// The boards, achievements and video delays match TestConfig and should change together with it.
// The survey "second" exists only there.
inline std::string ConfigJson() {
  return R"({"leaderboards": ["kestrin.leaderboard.course0.white.white", "kestrin.leaderboard.course1.blue.blue"],
             "achievements": ["kestrin.achievement.aces.1", "kestrin.achievement.aces.2"],
             "video": {"loadDelayMs": 20, "stepDelayMs": 5}, "surveys": [{"id": "welcome", "reward": 25}]})";
}

inline std::string ServicesProgram() { return std::string(KESTRIN_BINARY_DIR) + "/app/kestrin-services"; }

// Runs a program, waits, returns its exit status and what it printed on stdout and stderr.
struct ProgramRun {
  // Stays -1 when the program could not be spawned or was ended by a signal. A normal exit gives 0
  // to 255.
  int status = -1;
  std::string out, err;
};
inline ProgramRun RunProgram(std::vector<std::string> args, const std::string& folder) {
  // The names are fixed and the files are truncated, so runs that share a folder must follow one
  // another. Earlier results stay valid because they were copied into strings.
  std::string outFile = folder + "/run.out", errFile = folder + "/run.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output goes to files, not pipes, so a program that prints a lot can't block on a full pipe
  // while this process sits in waitpid.
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The pointers refer to the strings in args, which must not change before the spawn. The list
  // has to end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ProgramRun r;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return r;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto slurp = [](const std::string& f) {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  r.out = slurp(outFile);
  r.err = slurp(errFile);
  return r;
}

// kestrin-services serve as a child process.
class ServerProcess {
 public:
  ServerProcess(const std::string& dataDir, std::vector<std::string> extra = {}) : dataDir(dataDir) {
    std::filesystem::create_directories(dataDir);
    portFile = dataDir + "/port";
    // A port file left by an earlier server on this folder would otherwise be read below as the
    // new server's port.
    std::filesystem::remove(portFile);
    std::vector<std::string> args = {ServicesProgram(), "serve", "--data-dir", dataDir, "--port-file", portFile};
    args.insert(args.end(), extra.begin(), extra.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string log = dataDir + "/server.log";
    // The log is appended to, so a server restarted on the same folder keeps the earlier lines.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) throw std::runtime_error("spawn");
    posix_spawn_file_actions_destroy(&actions);
    // Up to 500 tries 10 ms apart, about 5 seconds. A file that is missing or still empty fails
    // the read and counts as not ready.
    for (int i = 0; i < 500 && !port; ++i) {
      std::ifstream in(portFile);
      int p = 0;
      if (in >> p) port = static_cast<uint16_t>(p);
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!port) throw std::runtime_error("kestrin-services did not start");
  }
  ~ServerProcess() {
    // After Kill the pid is -1, and kill(-1, ...) would signal every process this user may signal,
    // so the check must stay.
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  void Kill() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  // Resident memory in KiB.
  long RssKiB() const {
    // A line such as "VmRSS:   12345 kB" loses its 6-character label; stol then skips the blanks
    // and stops at the unit, giving 12345. The result is -1 when no such line can be read.
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
  }
  pid_t pid = -1;
  uint16_t port = 0;
  std::string dataDir, portFile;
};

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = TempFolder("services");
    Start();
  }
  void TearDown() override {
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void Start(bool insecureDev = true) {
    // The old server must be gone before the new one opens the same data folder. The assignment
    // below alone would build the new one first. Calling Start again in a test therefore restarts
    // the server on the data it has.
    server.reset();
    server::ServerOptions o;
    o.dataDir = folder + "/data";
    o.insecureDev = insecureDev;
    o.config = TestConfig();
    server = std::make_unique<server::Server>(o);
  }
  uint16_t Port() const { return server->Port(); }

  std::string folder;
  std::unique_ptr<server::Server> server;
};

}  // namespace kestrin::test

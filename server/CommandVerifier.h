#pragma once
// Checks replays by running a program on each (kestrin-services --verify-with): the replay's
// bytes go to a file of their own in a private temporary folder, the program runs as an
// argument vector (no shell) with that file's path appended, and it must exit 0 printing one
// JSON object whose integer "throws" is the score the replay reproduces (the board's own
// arguments, such as a day's "--daily DATE", follow the path). Exit 1 means the
// replay is refused (the first line of its stderr says why); anything else, a run over the
// time limit or output over the cap, means the check failed. A bounded number of programs run
// at once; a bounded number of replays wait; the files are removed once their run ends.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/Hub.h"

namespace kestrin::server {

struct VerifyOptions {
  std::vector<std::string> command;  // program path first, then fixed arguments
  int parallel = 2;                  // programs at once
  int timeoutMs = 60'000;            // one replay's run
  size_t outputCap = 64 * 1024;      // bytes of stdout, and of stderr, one run may print
  size_t maxWaiting = 256;           // replays queued beyond those running
};

// Splits a --verify-with text on blanks into the program and its arguments; no quoting, no
// expansion of any kind. Throws when it is empty.
std::vector<std::string> SplitCommand(const std::string& text);

class CommandVerifier : public ReplayVerifier {
 public:
  // Throws when the program is not an executable file.
  explicit CommandVerifier(VerifyOptions options);
  // Kills the programs still running and joins.
  ~CommandVerifier() override;

  void Verify(std::vector<std::vector<uint8_t>> replays, std::vector<std::string> args,
              std::function<void(ReplayCheck)> done) override;

 private:
  struct Job;
  struct Task {
    std::shared_ptr<Job> job;
    size_t index;
  };
  void Work();
  // One replay's run: its score, or the check's refusal or failure.
  ReplayCheck RunOne(const std::vector<uint8_t>& replay, const std::vector<std::string>& args, size_t index, size_t count);

  VerifyOptions options;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Task> tasks;
  std::vector<int> running;  // pids, for the destructor
  bool stopping = false;
  std::vector<std::thread> workers;
};

}  // namespace kestrin::server

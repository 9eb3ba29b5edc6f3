/*
 * Scores replays by running an external program on each, with a fixed set of worker threads over
 * one queue. A submission becomes one shared job with a task per replay; a worker runs a task
 * without holding the mutex, then takes it to add the score or settle the job. The first result
 * that is not Reproduced decides the whole job, and its remaining tasks are dropped. The mutex
 * guards the queue, the stop flag, the running pids and each job's progress, while callbacks run
 * outside it. Destruction kills running programs, joins the workers and then answers jobs still
 * waiting.
 */
#include "server/CommandVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace kestrin::server {

std::vector<std::string> SplitCommand(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty()) throw std::invalid_argument("--verify-with needs a program");
  return words;
}

// Shared by the tasks of one submission. Replays and args stay unchanged once queued, so workers
// read them without the lock; left, sum, finished and done are touched under it until the workers
// have been joined.
struct CommandVerifier::Job {
  std::function<void(ReplayCheck)> done;
  std::vector<std::vector<uint8_t>> replays;
  std::vector<std::string> args;
  size_t left = 0;
  int64_t sum = 0;
  bool finished = false;
};

CommandVerifier::CommandVerifier(VerifyOptions o) : options(std::move(o)) {
  if (options.command.empty()) throw std::invalid_argument("--verify-with needs a program");
  const std::string& program = options.command.front();
  struct stat st {};
  if (::stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(program.c_str(), X_OK) != 0)
    throw std::invalid_argument("--verify-with: " + program + " is not a program that can be run");
  if (options.parallel < 1) options.parallel = 1;
  for (int i = 0; i < options.parallel; ++i) workers.emplace_back([this] { Work(); });
}

CommandVerifier::~CommandVerifier() {
  std::deque<Task> left;
  {
    // The flag is set under the lock that RunOne holds while spawning, so a program is either
    // listed here to be killed or never starts.
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
    for (int pid : running) ::kill(-pid, SIGKILL);
    left.swap(tasks);
  }
  wake.notify_all();
  for (auto& w : workers) w.join();
  for (auto& t : left)
    if (!t.job->finished) {
      t.job->finished = true;
      t.job->done({ReplayCheck::Result::Failed, 0, "The server stopped."});
    }
}

// A submission is queued whole or not at all. With maxWaiting at 256 and 250 tasks waiting, 6
// replays fit, but 7 would make 257 and are answered Busy at once on the caller's thread. Tasks
// already taken by a worker no longer count.
void CommandVerifier::Verify(std::vector<std::vector<uint8_t>> replays, std::vector<std::string> args,
                             std::function<void(ReplayCheck)> done) {
  auto job = std::make_shared<Job>();
  job->done = std::move(done);
  job->replays = std::move(replays);
  job->args = std::move(args);
  job->left = job->replays.size();
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!stopping && !job->replays.empty() && tasks.size() + job->replays.size() <= options.maxWaiting) {
      for (size_t i = 0; i < job->replays.size(); ++i) tasks.push_back({job, i});
      job = nullptr;
    }
  }
  if (!job) {
    wake.notify_all();
    return;
  }
  job->done({ReplayCheck::Result::Busy, 0, {}});
}

void CommandVerifier::Work() {
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [this] { return stopping || !tasks.empty(); });
      if (stopping) return;
      task = std::move(tasks.front());
      tasks.pop_front();
      if (task.job->finished) continue;
    }
    Job& job = *task.job;
    ReplayCheck one = RunOne(job.replays[task.index], job.args, task.index, job.replays.size());
    std::function<void(ReplayCheck)> done;
    ReplayCheck outcome;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (job.finished) continue;
      // A program killed by the destructor would otherwise be reported as having died of a signal.
      if (stopping && one.result != ReplayCheck::Result::Reproduced) one = {ReplayCheck::Result::Failed, 0, "The server stopped."};
      if (one.result != ReplayCheck::Result::Reproduced) {
        outcome = one;
      } else {
        job.sum += one.score;
        // Three replays scoring 40, 55 and 61 take left from 3 to 0 and sum to 156; only the last
        // to finish gets past this line.
        if (--job.left > 0) continue;
        outcome = {ReplayCheck::Result::Reproduced, job.sum, {}};
      }
      job.finished = true;
      // Moved out so it can run after the lock is released; a callback that called Verify under
      // the lock would deadlock.
      done = std::move(job.done);
    }
    done(outcome);
  }
}

namespace {

// Removes the private folder and what is in it however the run ends.
struct Scratch {
  std::string folder, file;
  ~Scratch() {
    if (!file.empty()) ::unlink(file.c_str());
    if (!folder.empty()) ::rmdir(folder.c_str());
  }
};

struct Fd {
  int fd = -1;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// The checker's own words, fit to hand to a client: one line of printable text, no path.
std::string Sentence(std::string text, const std::string& path) {
  text = text.substr(0, text.find('\n'));
  // Each replacement is shorter than the path, so the loop ends. A first line of "kestrin-tool
  // replay: PATH: bad throw." becomes "the replay: bad throw." once the tool's name is gone, and
  // finally "bad throw".
  for (size_t at; !path.empty() && (at = text.find(path)) != std::string::npos;) text.replace(at, path.size(), "the replay");
  const std::string tool = "kestrin-tool replay: ";
  if (text.rfind(tool, 0) == 0) text.erase(0, tool.size());
  if (text.rfind("the replay: ", 0) == 0) text.erase(0, 12);
  std::string out;
  for (char ch : text.substr(0, 200)) out += (ch >= 0x20 && ch < 0x7f) ? ch : '?';
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace

ReplayCheck CommandVerifier::RunOne(const std::vector<uint8_t>& replay, const std::vector<std::string>& extra, size_t index,
                                    size_t count) {
  const std::string which = "Replay " + std::to_string(index + 1) + " of " + std::to_string(count);
  auto failed = [&](const std::string& why) { return ReplayCheck{ReplayCheck::Result::Failed, 0, which + ": " + why}; };
  Scratch scratch;
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrin-replay-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return failed("no private folder: " + std::string(std::strerror(errno)));  // made readable by its owner only
  scratch.folder = pattern;
  scratch.file = pattern + "/replay.kreplay";
  {
    Fd out{::open(scratch.file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)};
    if (out.fd < 0) {
      // The file was not made here, so the cleanup must not unlink that name.
      scratch.file.clear();
      return failed("the replay's file could not be made");
    }
    for (size_t done = 0; done < replay.size();) {
      ssize_t n = ::write(out.fd, replay.data() + done, replay.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return failed("the replay's file could not be written");
      done += static_cast<size_t>(n);
    }
  }

  int outPipe[2], errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return failed("no pipe");
  Fd outRead{outPipe[0]}, outWrite{outPipe[1]};
  if (::pipe2(errPipe, O_CLOEXEC) != 0) return failed("no pipe");
  Fd errRead{errPipe[0]}, errWrite{errPipe[1]};

  std::vector<std::string> args = options.command;
  args.push_back(scratch.file);
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outWrite.fd, 1);
  posix_spawn_file_actions_adddup2(&actions, errWrite.fd, 2);
  // Nothing of the server's (its sockets, its store) reaches the checker.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own lets one kill reach the program's children too; the empty mask keeps
  // signals blocked in this thread from staying blocked in the program.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  pid_t pid = 0;
  int spawned;
  {
    std::lock_guard<std::mutex> lock(mutex);
    spawned = stopping ? ECANCELED : ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    if (spawned == 0) running.push_back(pid);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return failed("the checker could not start: " + std::string(std::strerror(spawned)));
  // If the server kept these write ends open, the reads below would never see end of file and a
  // run would last until its time limit.
  outWrite.Close();
  errWrite.Close();

  std::string out, err;
  bool overCap = false, overTime = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
  // Both pipes are drained together, since a program blocked on a full stderr pipe would never
  // finish its stdout. The loop normally ends when both reach end of file, not when the program
  // exits.
  while (outRead.fd >= 0 || errRead.fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      overTime = true;
      break;
    }
    pollfd fds[2] = {{outRead.fd, POLLIN, 0}, {errRead.fd, POLLIN, 0}};
    int ready = ::poll(fds, 2, static_cast<int>(std::min<int64_t>(left, 1000)));
    if (ready < 0 && errno != EINTR) break;
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        (k == 0 ? outRead : errRead).Close();
        continue;
      }
      std::string& into = k == 0 ? out : err;
      into.append(buffer, static_cast<size_t>(n));
      if (into.size() > options.outputCap) overCap = true;
    }
    if (overCap) break;
  }
  // The pipes are no longer read, so a program still writing could block forever, and the wait
  // below with it.
  if (overTime || overCap) ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    std::erase(running, pid);
  }
  // These two come before the status, which after such a kill may show only the signal.
  if (overTime) return failed("the checker ran over its time limit");
  if (overCap) return failed("the checker printed more than the output cap");
  if (!WIFEXITED(status)) return failed("the checker died of signal " + std::to_string(WTERMSIG(status)));
  // For the second of three replays this gives "Replay 2 of 3: bad throw.", or "Replay 2 of 3 does
  // not reproduce its throws." when stderr was empty.
  if (WEXITSTATUS(status) == 1) {
    std::string why = Sentence(err, scratch.file);
    return {ReplayCheck::Result::Refused, 0, which + (why.empty() ? " does not reproduce its throws." : ": " + why + ".")};
  }
  if (WEXITSTATUS(status) != 0) return failed("the checker exited " + std::to_string(WEXITSTATUS(status)));
  // With exceptions off, malformed text yields a discarded value that is_object rejects. A throws
  // of 12.0 or "12" fails the integer test.
  auto j = nlohmann::json::parse(out, nullptr, false);
  if (!j.is_object() || !j.contains("throws") || !j["throws"].is_number_integer())
    return failed("the checker printed no JSON object with integer throws");
  int64_t throws = j["throws"].get<int64_t>();
  if (throws < 0 || throws > 1'000'000) return failed("the checker printed a score out of range");
  return {ReplayCheck::Result::Reproduced, throws, {}};
}

}  // namespace kestrin::server

#include "core/LogManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/Files.h"

namespace kestrin {

std::string LogManager::LongTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
  return buffer;
}

void LogManager::Awake() {
  if (!subscribed) {
    subscribed = true;
    logToken = Log::Subscribe(
        [this](const std::string& text, const std::string& stack, LogKind kind) { OnEngineLog(text, stack, kind); });
  }
  InitializeLog();
  Singleton<LogManager>::Awake();
}

void LogManager::OnDestroy() {
  if (subscribed) Log::Unsubscribe(logToken);
  subscribed = false;
  Singleton<LogManager>::OnDestroy();
}

void LogManager::InitializeLog() {
  Initialized = false;
  // Without a data folder (a tool not given one) there is no session log.
  LogFilePath = Files::HasDataFolder() ? Files::DataPath() + "/" + FileName : std::string();
  ResetSessionLog();
  Initialized = true;
}

namespace {
// Opens the log without following a link; false when it cannot be opened.
bool AppendTo(const std::string& path, const std::string& text, bool truncate) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (truncate ? O_TRUNC : O_APPEND);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0 && errno == ELOOP && truncate) {
    // A link planted where the log goes would have the start write over whatever it names.
    if (::unlink(path.c_str()) == 0) fd = ::open(path.c_str(), flags | O_EXCL, 0644);
  }
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ::close(fd);
  return ok;
}
}  // namespace

void LogManager::ResetSessionLog() {
  if (LogFilePath.empty()) return;
  if (!AppendTo(LogFilePath, "Session Log: " + LongTime() + "\n", true) && !reportedFailure) {
    reportedFailure = true;
    // Not through Log::Error: that would come back here. Say it once on stderr.
    std::fprintf(stderr, "Session log cannot be written at %s; the game goes on without it.\n", LogFilePath.c_str());
  }
}

void LogManager::LogMessage(const std::string& message) {
  if (LogFilePath.empty()) return;
  try {
    AppendTo(LogFilePath, LongTime() + ": " + message + "\n", false);
  } catch (...) {
    // Callers never expect a failure from logging.
  }
}

void LogManager::Write(const std::string& message) {
  if (Destroyed()) return;
  if (LogManager* log = Instance()) log->LogMessage(message);
}

void LogManager::OnEngineLog(const std::string& text, const std::string& stackTrace, LogKind kind) {
  if (kind != LogKind::Exception || handling) return;
  handling = true;
  LogMessage(text);
  LogMessage(stackTrace);
  handling = false;
}

}  // namespace kestrin

#include "core/LogManager.h"

#include <ctime>
#include <fstream>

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
  LogFilePath = Files::HasDataFolder() ? Files::DataPath() + "/kestrin_session_log.txt" : std::string();
  ResetSessionLog();
  Initialized = true;
}

void LogManager::ResetSessionLog() {
  if (LogFilePath.empty()) return;
  std::ofstream out(LogFilePath, std::ios::trunc | std::ios::binary);
  if (out) out << "Session Log: " << LongTime() << "\n";
  if (!out && !reportedFailure) {
    reportedFailure = true;
    // Not through Log::Error: that would come back here. Say it once on stderr.
    std::fprintf(stderr, "Session log cannot be written at %s; the game goes on without it.\n", LogFilePath.c_str());
  }
}

void LogManager::LogMessage(const std::string& message) {
  if (LogFilePath.empty()) return;
  try {
    std::ofstream out(LogFilePath, std::ios::app | std::ios::binary);
    if (out) out << LongTime() << ": " << message << "\n";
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

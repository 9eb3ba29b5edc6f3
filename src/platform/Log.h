#pragma once
// The engine log: entries of a kind, passed to whoever listens (the session log does).
#include <exception>
#include <stdexcept>
#include <string>

#include "platform/Event.h"

namespace kestrin {

enum class LogKind { Message, Warning, Error, Assert, Exception };

// An error that remembers where it was raised, so the session log can show it.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message);
  const std::string& StackTrace() const { return stackTrace; }

 private:
  std::string stackTrace;
};

// The current call stack, one frame a line, demangled where possible.
std::string CurrentStackTrace(int skip = 1);

class Log {
 public:
  using Handler = std::function<void(const std::string& text, const std::string& stackTrace, LogKind kind)>;

  static void Message(const std::string& text);
  static void Warning(const std::string& text);
  static void Error(const std::string& text);
  // An exception reaching the engine: its message and the stack of where it was raised.
  static void Exception(const std::exception& e);
  static void Write(LogKind kind, const std::string& text, const std::string& stackTrace = {});

  static EventToken Subscribe(Handler handler);
  static void Unsubscribe(EventToken token);
  // Also echo entries to stderr (the executables switch it on; tests keep it quiet).
  static void SetEcho(bool echo);
};

}  // namespace kestrin

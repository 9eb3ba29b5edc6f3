/*
 * Passes log entries to stderr, when echo is on, and then to the subscribed handlers with their
 * kind and a stack trace text. The logging methods all go through Write. CurrentStackTrace builds
 * the traces, either when an Error is constructed or when another kind of exception is logged.
 */
#include "platform/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kestrin {

namespace {
Event<const std::string&, const std::string&, LogKind>& Listeners() {
  static Event<const std::string&, const std::string&, LogKind> listeners;
  return listeners;
}
bool echo = false;

const char* KindName(LogKind kind) {
  switch (kind) {
    case LogKind::Message:
      return "message";
    case LogKind::Warning:
      return "warning";
    case LogKind::Error:
      return "error";
    case LogKind::Assert:
      return "assert";
    case LogKind::Exception:
      return "exception";
  }
  return "?";
}

// "binary(_ZN7kestrin3FooEv+0x12) [0x...]" -> "kestrin::Foo()".
std::string Demangle(const char* symbol) {
  std::string s(symbol);
  auto open = s.find('('), plus = s.find('+', open == std::string::npos ? 0 : open);
  // Without a name between '(' and '+', as in "prog(+0x12)", the line is kept as it is.
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return s;
  std::string mangled = s.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                             std::free);
  // A plain C name such as "main" does not demangle and is returned as found.
  return status == 0 && out ? std::string(out.get()) : mangled;
}
}  // namespace

std::string CurrentStackTrace(int skip) {
  void* frames[64];
  int n = backtrace(frames, 64);
  // backtrace_symbols returns one allocated block, so a single free releases every string; on
  // failure it is null and the trace stays empty.
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, n), std::free);
  std::string out;
  for (int i = skip; symbols && i < n; ++i) {
    out += "  at ";
    out += Demangle(symbols.get()[i]);
    if (i + 1 < n) out += '\n';
  }
  return out;
}

// Skips two frames, CurrentStackTrace and this constructor, so the trace starts where the error is
// made unless calls are inlined.
Error::Error(const std::string& message) : std::runtime_error(message), stackTrace(CurrentStackTrace(2)) {}

void Log::Write(LogKind kind, const std::string& text, const std::string& stackTrace) {
  if (echo) std::fprintf(stderr, "[%s] %s\n", KindName(kind), text.c_str());
  Listeners().Raise(text, stackTrace, kind);
}

void Log::Message(const std::string& text) { Write(LogKind::Message, text); }
void Log::Warning(const std::string& text) { Write(LogKind::Warning, text); }
void Log::Error(const std::string& text) { Write(LogKind::Error, text); }

void Log::Exception(const std::exception& e) {
  // The kestrin:: prefix is needed, as Error alone names the method here. An Error keeps the trace
  // of where it was made; for others only the place of logging is known.
  auto* ours = dynamic_cast<const kestrin::Error*>(&e);
  Write(LogKind::Exception, e.what(), ours ? ours->StackTrace() : CurrentStackTrace(2));
}

EventToken Log::Subscribe(Handler handler) { return Listeners().Add(std::move(handler)); }
void Log::Unsubscribe(EventToken token) { Listeners().Remove(token); }
void Log::SetEcho(bool on) { echo = on; }

}  // namespace kestrin

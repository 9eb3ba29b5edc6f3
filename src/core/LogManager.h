#pragma once
// The session log: kestrin_session_log.txt in the data folder, emptied at every start, one
// line per message stamped with the local time. Exceptions reported to the engine log are
// copied into it with their stack traces. A program with no data folder keeps none.
#include <string>

#include "core/Singleton.h"

namespace kestrin {

class LogManager : public Singleton<LogManager> {
 public:
  bool Initialized = false;
  std::string LogFilePath;
  static constexpr const char* FileName = "kestrin_session_log.txt";

  void InitializeLog();
  // A link in the log's place is replaced by the file, never followed.
  void ResetSessionLog();
  // Appends one line; never throws (a full disk or a locked file loses the line, not the game).
  void LogMessage(const std::string& message);

  // LogMessage on the instance, when there is one.
  static void Write(const std::string& message);
  // The local time in the long time form used for every line ("19:04:51").
  static std::string LongTime();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnEngineLog(const std::string& text, const std::string& stackTrace, LogKind kind);
  EventToken logToken = 0;
  bool subscribed = false;
  bool handling = false;  // guards the engine-log handler against re-entry
  bool reportedFailure = false;
};

}  // namespace kestrin

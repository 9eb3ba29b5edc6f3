#pragma once
// The start-up object of the game scene: touches the menu holder, waits a frame, wires the
// game-wide events, initialises the managers and hands over to the menus.
#include <string>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Math.h"

namespace kestrin {

class KestrinCore : public Component {
 public:
  // Database, session log, options, statistics, audio and services, in that order. Runs at
  // start-up and again after a saved game replaced the database.
  void Init();

  void OpenMainMenu();
  void OpenPlayMenu();
  void ClosePlayMenu();
  void BackToMainMenu(bool reset);
  void AdvanceToHole();
  void BackToPlayMenu();
  void ResetGameFromPlayMenu();
  void MoveRemoteAvatar(vec3 position);

  // The start routine has finished its last stage.
  bool Started() const { return started; }
  // Between OpenPlayMenu and the play menu's closing.
  bool PlayMenuOpen() const { return playMenuOpen; }

  // Why the last start could not go on (no usable data folder, settings or database); empty
  // when it did. The message stays on screen and goes to stderr; with QuitWhenStartFails (a
  // run without a window) the frame loop ends at once.
  static const std::string& StartFailure();
  static inline bool QuitWhenStartFails = false;
  // Set before the scene starts when the game must not start at all (another game holds the
  // data folder): shown as the start failure, with nothing in the data folder touched.
  static inline std::string StartRefusal;
  // With StopOnFailure (the game's own runs), an exception that reaches the engine during play
  // stops the run: the reason goes to stderr, the session log and on screen, once. With
  // QuitWhenPlayFails (no window, or a script driving it) the run ends at once; otherwise the
  // game halts under the message until the player closes the window. PlayFailure is the
  // first such reason; empty while play went on.
  static inline bool StopOnFailure = false;
  static inline bool QuitWhenPlayFails = true;
  static const std::string& PlayFailure();
  // Off when a run plays one hole without the menus (kestrin --play-hole): start-up then ends
  // with no menu on screen and leaving the hole opens none.
  bool OpenMenus = true;

  void Start() override;
  void OnDestroy() override;

 private:
  Routine StartSequence();
  void ReportStartFailure(const std::string& why);
  void ReportRecoveredFile();
  void OnEngineLog(const std::string& text, LogKind kind);
  EventToken logToken = 0;
  bool subscribed = false;
  bool started = false;
  bool playMenuOpen = false;
};

}  // namespace kestrin

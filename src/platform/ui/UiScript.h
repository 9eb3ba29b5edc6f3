#pragma once
// The UI script driver: lines of a script operate the game as a player would, through the
// widget tree's own hit-testing, one command after another between frames. Tests and demos
// walk every screen with it.
//
//   press PATH              tap the widget's centre (it must be visible, usable and on top)
//   type PATH TEXT          tap the field, type TEXT, press Enter
//   wait SECONDS            let game time pass
//   frames N                let N frames pass
//   wait-visible PATH [S]   wait until the widget shows (at most S seconds of game time, 10)
//   expect PATH TEXT        the widget's text (its own, or its first text child) is TEXT
//   expect-visible PATH     the widget is drawn
//   screenshot FILE         write the frame as PNG (needs a window)
//   drag X1 Y1 X2 Y2 [N]    one finger (the mouse's left button) down at X1 Y1, moved to X2 Y2
//                           over N frames (6), lifted there; screen pixels from the top left
//   wheel X Y NOTCHES       the mouse wheel at X Y: notches away (positive) pinch out, towards
//                           you pinch in, all in one event; over a list it scrolls
//   key KEY                 press and release a gesture key: + or = (pinch out), - (pinch
//                           in), q / e (twist)
//   quit                    stop the game, status 0
//   # ...                   a comment; blank lines are skipped
// Games add commands of their own (the hole bot). PATH names a widget by its object's name,
// after the names of any of its ancestors, in order: "PlayMenu/PlayButton". A path that names
// no widget or more than one visible widget stops the script with a clear message.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace kestrin {

class UiElement;

class UiScript : public Component {
 public:
  enum class Status { Done, Running, Failed };
  // A command is called every frame until it is done; `error` says why it failed.
  using Command = std::function<Status(const std::vector<std::string>& args, std::string& error)>;

  // Reads the script; false with a message when the file cannot be read.
  bool Load(const std::string& path, std::string& error);
  void LoadText(const std::string& text, const std::string& name = "script");
  void AddCommand(const std::string& name, Command command);
  // A command whose one argument is the rest of its line, spaces and all (a file name).
  void AddLineCommand(const std::string& name, Command command);
  // The longest script read: a script is typed by people, and a device or a huge file named
  // by mistake must not fill the memory.
  static constexpr size_t MaxScriptBytes = 1 << 20;

  bool Finished() const { return finished; }
  bool Failed() const { return failed; }
  const std::string& FailureMessage() const { return failure; }

  // The widget a path names, or nullptr with the reason.
  static UiElement* Find(const std::string& path, std::string& error);
  // Object names from the root down to the widget, joined by "/".
  static std::string PathOf(const UiElement& element);
  // What the player reads on the widget.
  static std::string TextOf(const UiElement& element);
  // Every widget: path, kind, text, visible, interactable and its screen rectangle, as a JSON array.
  static std::string DumpTree();
  static bool DumpTree(const std::string& file, std::string& error);

  void LateUpdate() override;

 private:
  struct Line {
    int number;
    std::vector<std::string> words;  // the command, then its arguments
    std::string rest;                // everything after the command and its path
    std::string afterCommand;        // everything after the command, trimmed
  };
  Status Run(const Line& line, std::string& error);
  void Fail(const Line& line, const std::string& message);

  std::string name;
  std::vector<Line> lines;
  size_t next = 0;
  bool started = false;  // the current line has begun (waits count from there)
  double waitUntil = 0;
  long long framesLeft = 0;
  long long dragFrame = 0;
  bool finished = false;
  bool failed = false;
  std::string failure;
  std::map<std::string, Command> commands;
  std::map<std::string, bool> wholeLine;
};

}  // namespace kestrin

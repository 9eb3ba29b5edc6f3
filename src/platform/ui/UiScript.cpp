/*
 * Runs a text script against the live widget tree, spread over as many frames as its commands
 * need. Load reads the file and LoadText cuts it into lines and resets the progress. LateUpdate
 * passes the current line to Run until one reports Running, then calls it again next frame;
 * started, waitUntil, framesLeft and dragFrame carry that line's state between calls. A failed
 * line goes through Fail, which ends the script and the frame loop. Find, PathOf and TextOf serve
 * both the commands and their messages, and DumpTree reports the tree in the same terms.
 */
#include "platform/ui/UiScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/OutputFile.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Utf8.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiToggle.h"

namespace kestrin {

namespace {
// 24 * 60 * 60, one day. The error message prints it cast to int, so a fractional value would be
// shown wrongly there.
constexpr double kMaxWaitSeconds = 86400;

// Empty parts are dropped: "/A//B/" gives A and B, and "/" gives no parts at all, which Matches
// refuses.
std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// The last segment must be the object itself. The walk up then ticks off the other segments and
// passes over names that do not fit, so PlayMenu/PlayButton matches PlayMenu/Row/PlayButton: want
// starts at 0, Row leaves it there and PlayMenu takes it to -1.
bool Matches(const UiElement& element, const std::vector<std::string>& segments) {
  if (segments.empty() || element.Object().Name != segments.back()) return false;
  // The other segments name ancestors, nearest last, in order.
  int want = static_cast<int>(segments.size()) - 2;
  for (Transform* t = element.Object().GetTransform().Parent(); t && want >= 0; t = t->Parent())
    if (t->Object().Name == segments[static_cast<size_t>(want)]) --want;
  return want < 0;
}

const char* KindOf(const UiElement& e) {
  if (dynamic_cast<const UiButton*>(&e)) return "button";
  if (dynamic_cast<const UiToggle*>(&e)) return "toggle";
  if (dynamic_cast<const UiSlider*>(&e)) return "slider";
  if (dynamic_cast<const UiInputField*>(&e)) return "input";
  if (dynamic_cast<const UiText*>(&e)) return "text";
  if (dynamic_cast<const UiImage*>(&e)) return "image";
  if (dynamic_cast<const UiScrollView*>(&e)) return "scroll";
  if (dynamic_cast<const UiCanvas*>(&e)) return "canvas";
  if (dynamic_cast<const UiPanel*>(&e)) return "panel";
  return "element";
}

// A widget that is not a UiSelectable has no switch of its own, so being visible inside an
// interactable group is enough for it.
bool Usable(const UiElement& e) {
  const auto* s = dynamic_cast<const UiSelectable*>(&e);
  return e.Visible() && e.GroupInteractable() && (!s || s->IsInteractable());
}
}  // namespace

bool UiScript::Load(const std::string& path, std::string& error) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) {
    error = "cannot read the script " + path + ": there is no such file";
    return false;
  }
  // Tested before opening, because opening a named pipe can block until something writes to it,
  // and a folder may open as a stream and fail only when read.
  if (!std::filesystem::is_regular_file(status)) {
    error = "cannot read the script " + path + ": it is " +
            (std::filesystem::is_directory(status) ? "a folder" : "not a regular file");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the script " + path;
    return false;
  }
  // Asks for one byte more than is allowed: if that byte arrives, the file is too long, whatever
  // size the file system reports, and no more than this is ever held in memory.
  std::string text(MaxScriptBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets eof and fail on this read, which is the normal case, so
  // only bad is taken as an error.
  if (in.bad()) {
    error = "cannot read the script " + path;
    return false;
  }
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > MaxScriptBytes) {
    error = "the script " + path + " is larger than " + std::to_string(MaxScriptBytes / 1024) + " KiB";
    return false;
  }
  LoadText(text, path);
  return true;
}

void UiScript::LoadText(const std::string& text, const std::string& scriptName) {
  name = scriptName;
  lines.clear();
  std::istringstream in(text);
  std::string raw;
  // Blank lines and comments are counted too, so the number in a failure message matches the one
  // an editor shows.
  for (int number = 1; std::getline(in, raw); ++number) {
    // getline leaves the carriage return of a CRLF line; kept, it would end up in rest and spoil
    // the exact comparison in expect.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    size_t first = raw.find_first_not_of(" \t");
    if (first == std::string::npos || raw[first] == '#') continue;
    Line line{number, {}, {}, {}};
    std::istringstream words(raw);
    std::string word;
    while (words >> word) line.words.push_back(word);
    const size_t after = raw.find_first_not_of(" \t", raw.find(line.words[0]) + line.words[0].size());
    if (after != std::string::npos) line.afterCommand = raw.substr(after, raw.find_last_not_of(" \t") + 1 - after);
    // The text argument of expect and type keeps its spaces.
    if (line.words.size() > 2) {
      // The search for the path starts behind the command, since the path may also occur inside
      // it. In "type e hello" the search starts at 4 and finds e at 5, so rest is "hello"; from 0
      // it would hit the e of "type" and give "e hello". Trailing spaces stay in rest.
      size_t at = raw.find(line.words[1], raw.find(line.words[0]) + line.words[0].size()) + line.words[1].size();
      line.rest = raw.substr(raw.find_first_not_of(" \t", at));
    }
    lines.push_back(std::move(line));
  }
  next = 0;
  started = false;
  // A script without commands is finished from the start, so LateUpdate does nothing for it.
  finished = lines.empty();
  failed = false;
}

// Both ways of adding a command write wholeLine, so adding a name again replaces its function and
// also how it takes arguments.
void UiScript::AddCommand(const std::string& commandName, Command command) {
  commands[commandName] = std::move(command);
  wholeLine[commandName] = false;
}

void UiScript::AddLineCommand(const std::string& commandName, Command command) {
  commands[commandName] = std::move(command);
  wholeLine[commandName] = true;
}

// The walk goes from the widget up to the root, so the names are joined in reverse.
std::string UiScript::PathOf(const UiElement& element) {
  std::vector<std::string> names;
  for (const Transform* t = &element.Object().GetTransform(); t; t = t->Parent()) names.push_back(t->Object().Name);
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
  return path;
}

// A text or input field answers with its own content even when that is empty, and a placeholder is
// not reported. A button or toggle with an empty Label falls through to its first text child.
std::string UiScript::TextOf(const UiElement& element) {
  if (const auto* t = dynamic_cast<const UiText*>(&element)) return t->Value;
  if (const auto* f = dynamic_cast<const UiInputField*>(&element)) return f->Text();
  if (const auto* b = dynamic_cast<const UiButton*>(&element); b && !b->Label.empty()) return b->Label;
  if (const auto* g = dynamic_cast<const UiToggle*>(&element); g && !g->Label.empty()) return g->Label;
  if (const auto* t = element.Object().GetComponentInChildren<UiText>()) return t->Value;
  return {};
}

UiElement* UiScript::Find(const std::string& path, std::string& error) {
  std::vector<std::string> segments = Split(path, '/');
  std::vector<UiElement*> all, visible;
  for (UiElement* e : World::Get().FindObjectsOfType<UiElement>(true)) {
    if (!Matches(*e, segments)) continue;
    // One object may carry a widget and its image: take the control.
    bool sameObject = false;
    for (UiElement* seen : all) sameObject |= &seen->Object() == &e->Object();
    if (sameObject) continue;
    all.push_back(e);
    if (e->Visible()) visible.push_back(e);
  }
  // One visible match wins over any number of hidden namesakes. A single hidden match is returned
  // as well, so callers that need a visible widget must check that themselves.
  if (visible.size() == 1) return visible.front();
  if (visible.empty() && all.size() == 1) return all.front();
  if (all.empty()) {
    error = "no widget is named " + path;
    return nullptr;
  }
  // Hidden matches are listed only when no match is visible, since they do not make a path with
  // visible matches ambiguous.
  const auto& among = visible.empty() ? all : visible;
  error = "the path " + path + " names " + std::to_string(among.size()) + " widgets:";
  for (UiElement* e : among) error += " " + PathOf(*e);
  return nullptr;
}

std::string UiScript::DumpTree() {
  nlohmann::json tree = nlohmann::json::array();
  for (UiElement* e : World::Get().FindObjectsOfType<UiElement>(true)) {
    // Where it is drawn, in screen pixels from the top left: x, y, width, height.
    const UiRect r = e->ScreenRect();
    // The JSON library throws on invalid UTF-8 when dumping, so paths and texts are escaped first.
    tree.push_back({{"path", EscapeInvalidUtf8(PathOf(*e))},
                    {"kind", KindOf(*e)},
                    {"text", EscapeInvalidUtf8(TextOf(*e))},
                    {"visible", e->Visible()},
                    {"interactable", Usable(*e)},
                    {"rect", {std::lround(r.Min.x), std::lround(r.Min.y), std::lround(r.Width()), std::lround(r.Height())}}});
  }
  return tree.dump(1);
}

bool UiScript::DumpTree(const std::string& file, std::string& error) {
  return OutputFile::Write(file, DumpTree() + "\n", error);
}

// Setting finished stops the loop in LateUpdate for good, while next still points at the failed
// line. The message reads like "demo.txt:12: ...".
void UiScript::Fail(const Line& line, const std::string& message) {
  failed = true;
  finished = true;
  failure = name + ":" + std::to_string(line.number) + ": " + message;
  Log::Error("UiScript: " + failure);
  FrameLoop::Quit();
}

void UiScript::LateUpdate() {
  // One frame may run many commands; a command that waits returns Running and resumes next frame.
  while (!finished && next < lines.size()) {
    const Line& line = lines[next];
    std::string error;
    Status status = Run(line, error);
    if (status == Status::Failed) {
      Fail(line, error);
      return;
    }
    if (status == Status::Running) return;
    // Cleared between lines, so the next wait, frames or drag sets up its own start instead of
    // going on with the values of the line before.
    started = false;
    ++next;
  }
  if (!finished && next >= lines.size()) finished = true;
}

UiScript::Status UiScript::Run(const Line& line, std::string& error) {
  const std::string& command = line.words[0];
  auto argument = [&](size_t i) -> const std::string& {
    static const std::string none;
    return i < line.words.size() ? line.words[i] : none;
  };
  // True on the first call for a line and false on the calls that resume it. Arguments are parsed
  // again on each call, but deadlines and counters are set on the first one only.
  bool first = !started;
  started = true;
  auto needs = [&](size_t count) {
    // words[0] is the command itself, so having more than count words means at least count
    // arguments.
    if (line.words.size() > count) return true;
    error = command + " needs " + std::to_string(count) + (count == 1 ? " argument" : " arguments");
    return false;
  };
  // Waits are game seconds up to a day; frame counts fit 32 bits. Anything else never ends
  // or ends at once, and is refused.
  auto number = [&](const std::string& text, double& out) {
    if (auto value = ParseDecimalNumber(text, 0, kMaxWaitSeconds)) {
      out = *value;
      return true;
    }
    error = command + " needs seconds from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)) + ", not '" +
            text + "'";
    return false;
  };

  if (command == "press" || command == "type") {
    if (!needs(command == "type" ? 2 : 1)) return Status::Failed;
    UiElement* target = Find(argument(1), error);
    if (!target) return Status::Failed;
    if (!Usable(*target)) {
      error = argument(1) + " is not visible and usable";
      return Status::Failed;
    }
    vec2 centre = target->ScreenRect().Center();
    UiElement* hit = Ui::ElementAt(centre);
    bool onTarget = false;
    // The topmost element at the centre may be a child of the target, such as an icon on a button,
    // so the walk goes up from the hit. A hit on the target's parent does not count.
    for (UiElement* e = hit; e; e = e->ParentElement()) onTarget |= e == target;
    if (!onTarget) {
      error = argument(1) + " is covered by " + (hit ? PathOf(*hit) : std::string("nothing that takes taps"));
      return Status::Failed;
    }
    Ui::Tap(centre);
    if (command == "type") {
      // The text goes to whichever field holds the focus after the tap, so without one there is
      // nowhere to type.
      if (!Ui::Focused()) {
        error = argument(1) + " is not a text field";
        return Status::Failed;
      }
      Ui::TextInput(line.rest);
      Ui::Key(UiKey::Enter);
    }
    return Status::Done;
  }
  if (command == "slide") {
    // A drag of the slider's knob to VALUE (0 .. 1), as a finger would leave it.
    if (!needs(2)) return Status::Failed;
    const auto parsed = ParseDecimalNumber(argument(2), 0, 1);
    if (!parsed) {
      error = "slide needs a value from 0 to 1, not '" + argument(2) + "'";
      return Status::Failed;
    }
    const double value = *parsed;
    UiElement* target = Find(argument(1), error);
    if (!target) return Status::Failed;
    auto* slider = dynamic_cast<UiSlider*>(target);
    if (!slider || !Usable(*target)) {
      error = argument(1) + " is not a visible and usable slider";
      return Status::Failed;
    }
    slider->SetValue(static_cast<float>(value));
    return Status::Done;
  }
  if (command == "frames") {
    if (!needs(1)) return Status::Failed;
    auto n = ParseWholeNumber(argument(1), 0, INT32_MAX);
    if (!n) {
      error = "frames needs a whole number from 0 to " + std::to_string(INT32_MAX) + ", not '" + argument(1) + "'";
      return Status::Failed;
    }
    if (first) framesLeft = *n;
    // The test uses the value before the decrement. "frames 2" returns Running at 2 and 1 and Done
    // at 0, so the next line runs two frames later; "frames 0" goes on at once.
    return framesLeft-- > 0 ? Status::Running : Status::Done;
  }
  if (command == "wait") {
    double seconds = 0;
    if (!needs(1) || !number(argument(1), seconds)) return Status::Failed;
    if (first) waitUntil = Time::Now() + seconds;
    // The small tolerance keeps rounding in the summed-up clock from costing one more frame when
    // the time is just reached.
    return Time::Now() + 1e-9 < waitUntil ? Status::Running : Status::Done;
  }
  if (command == "wait-visible") {
    double seconds = 10;
    if (!needs(1) || (line.words.size() > 2 && !number(argument(2), seconds))) return Status::Failed;
    if (first) waitUntil = Time::Now() + seconds;
    // A missing or ambiguous path is not an error yet, because the widget may still be created or
    // its namesakes hidden before the time is up.
    std::string ignored;
    // Looks before testing the deadline, so a widget that shows on the last frame still counts and
    // a limit of 0 gives one look.
    if (UiElement* e = Find(argument(1), ignored); e && e->Visible()) return Status::Done;
    if (Time::Now() < waitUntil) return Status::Running;
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", seconds);
    error = argument(1) + " did not show within " + limit + " s";
    return Status::Failed;
  }
  if (command == "expect" || command == "expect-visible") {
    if (!needs(1)) return Status::Failed;
    UiElement* target = Find(argument(1), error);
    if (!target) return Status::Failed;
    if (command == "expect-visible") {
      if (target->Visible()) return Status::Done;
      error = argument(1) + " is not visible";
      return Status::Failed;
    }
    std::string text = TextOf(*target);
    // The match is exact and made once, without waiting. With no TEXT on the line rest is empty,
    // so the widget must read as empty; a hidden widget can be checked too.
    if (text == line.rest) return Status::Done;
    error = argument(1) + " reads '" + text + "', not '" + line.rest + "'";
    return Status::Failed;
  }
  // Pointer lines go through the input feed, as the window's own events do, so the UI takes a
  // touch that lands on a control and every other touch becomes gestures.
  auto feed = [](double x, double y) {
    // Scripts count y from the top and the input feed from the bottom: on a screen 720 high, y 100
    // becomes 620.
    return vec2(static_cast<float>(x), static_cast<float>(Input::ScreenHeight() - y));
  };
  auto pixels = [&](size_t i, double& out) {
    if (auto value = ParseDecimalNumber(argument(i), 0, 100000)) {
      out = *value;
      return true;
    }
    error = command + " needs screen pixels of at least 0, not '" + argument(i) + "'";
    return false;
  };
  if (command == "drag") {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!needs(4) || !pixels(1, x1) || !pixels(2, y1) || !pixels(3, x2) || !pixels(4, y2)) return Status::Failed;
    long long steps = 6;
    if (line.words.size() > 5) {
      auto n = ParseDecimalNumber(argument(5), 1, 10000);
      if (!n) {
        error = "drag needs a number of frames from 1 to 10000, not '" + argument(5) + "'";
        return Status::Failed;
      }
      // A fraction is cut off, so 7.9 gives 7 frames; the lower bound of 1 keeps the division by
      // steps below defined.
      steps = static_cast<long long>(*n);
    }
    if (first) {
      dragFrame = 0;
      Input::MouseButton(true, true, feed(x1, y1));
      return Status::Running;
    }
    // With 6 steps from x 0 to 60, the first call presses at 0, the next six move to 10, 20 and so
    // on up to 60, and the eighth lifts. min holds t at 1 on that last call, so the finger lifts
    // exactly at X2 Y2.
    ++dragFrame;
    const double t = static_cast<double>(std::min(dragFrame, steps)) / static_cast<double>(steps);
    const vec2 at = feed(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    if (dragFrame <= steps) {
      Input::MouseMove(at, true, 0);
      return Status::Running;
    }
    Input::MouseButton(true, false, at);
    return Status::Done;
  }
  if (command == "wheel") {
    double x = 0, y = 0;
    if (!needs(3) || !pixels(1, x) || !pixels(2, y)) return Status::Failed;
    auto notches = ParseDecimalNumber(argument(3), -100, 100);
    if (!notches) {
      error = "wheel needs notches from -100 to 100, not '" + argument(3) + "'";
      return Status::Failed;
    }
    Input::Wheel(feed(x, y), static_cast<float>(*notches));
    return Status::Done;
  }
  if (command == "key") {
    if (!needs(1)) return Status::Failed;
    const std::string& k = argument(1);
    InputKey key = k == "+" || k == "="   ? InputKey::PinchOut
                   : k == "-"             ? InputKey::PinchIn
                   : k == "q" || k == "Q" ? InputKey::TwistLeft
                   : k == "e" || k == "E" ? InputKey::TwistRight
                                          : InputKey::Other;
    // Other doubles as the mark for an unknown key, so it can't be sent from a script.
    if (key == InputKey::Other) {
      error = "key knows + = - q e, not '" + k + "'";
      return Status::Failed;
    }
    Input::Key(key, true);
    Input::Key(key, false);
    return Status::Done;
  }
  if (command == "quit") {
    // Set before returning Done, or LateUpdate would go on to run the lines after quit in this
    // same frame.
    finished = true;
    FrameLoop::Quit();
    return Status::Done;
  }
  // Added commands are looked up after the built-in ones, so one added under a built-in name is
  // never reached.
  if (auto found = commands.find(command); found != commands.end()) {
    std::vector<std::string> args(line.words.begin() + 1, line.words.end());
    // For "shot my file.png" a plain command gets "my" and "file.png", a line command the single
    // argument "my file.png". A line command with nothing after it gets an empty list, not an
    // empty string.
    if (wholeLine[command])
      args = line.afterCommand.empty() ? std::vector<std::string>{} : std::vector{line.afterCommand};
    return found->second(args, error);
  }
  error = "unknown command '" + command + "'";
  return Status::Failed;
}

}  // namespace kestrin

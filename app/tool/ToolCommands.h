/*
 * Holds the table of subcommands, which Register fills while static variables are initialised and
 * main later searches by name.
 */
#pragma once
// Subcommands register themselves: static const bool registered = tool::Register("db", ...);
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kestrin::tool {

struct Command {
  std::string summary;
  std::function<int(const std::vector<std::string>& args)> run;
};

// A static inside the function is made on first use, so Register works whichever source file is
// initialised first.
inline std::map<std::string, Command>& Commands() {
  static std::map<std::string, Command> commands;
  return commands;
}

inline bool Register(const std::string& name, std::string summary,
                     std::function<int(const std::vector<std::string>&)> run) {
  // A name registered twice keeps the later command.
  Commands()[name] = Command{std::move(summary), std::move(run)};
  return true;
}

}  // namespace kestrin::tool

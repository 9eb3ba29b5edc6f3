// kestrin-tool: the command line for people who work on the game. Each subcommand lives in its
// own file here and registers itself with ToolCommands.
#include <cstdio>
#include <string>
#include <vector>

#include "ToolCommands.h"
#include "platform/Files.h"

int main(int argc, char** argv) {
  auto& commands = kestrin::tool::Commands();
  std::vector<std::string> words(argv + 1, argv + argc);
  // The player's data folder is the game's: a tool keeps no session log and reads no player
  // settings unless --data-dir names a folder for them.
  kestrin::Files::UseNoDataFolder();
  if (words.size() >= 1 && words[0] == "--data-dir") {
    if (words.size() < 2 || words[1].empty()) {
      std::fprintf(stderr, "kestrin-tool: --data-dir needs a folder.\n");
      return 2;
    }
    kestrin::Files::SetDataFolder(words[1]);
    words.erase(words.begin(), words.begin() + 2);
  }
  if (words.empty() || words[0] == "--help" || words[0] == "-h") {
    std::printf(
        "Usage: kestrin-tool [--data-dir DIR] COMMAND [args]   (kestrin-tool COMMAND --help for its options)\n"
        "  --data-dir DIR  keep a session log and read settings.json in DIR (default: neither)\n");
    for (auto& [name, command] : commands) std::printf("  %-8s %s\n", name.c_str(), command.summary.c_str());
    return words.empty() ? 2 : 0;
  }
  const std::string name = words[0];
  auto it = commands.find(name);
  if (it == commands.end()) {
    std::fprintf(stderr, "kestrin-tool: unknown command '%s'.\n", name.c_str());
    return 2;
  }
  std::vector<std::string> args(words.begin() + 1, words.end());
  try {
    return it->second.run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrin-tool %s: %s\n", name.c_str(), e.what());
    return 1;
  }
}

// kestrin-tool: the command line for people who work on the game. Each subcommand lives in its
// own file here and registers itself with ToolCommands.
#include <cstdio>
#include <string>
#include <vector>

#include "ToolCommands.h"

int main(int argc, char** argv) {
  auto& commands = kestrin::tool::Commands();
  if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    std::printf("Usage: kestrin-tool COMMAND [args]   (kestrin-tool COMMAND --help for its options)\n");
    for (auto& [name, command] : commands) std::printf("  %-8s %s\n", name.c_str(), command.summary.c_str());
    return argc < 2 ? 2 : 0;
  }
  auto it = commands.find(argv[1]);
  if (it == commands.end()) {
    std::fprintf(stderr, "kestrin-tool: unknown command '%s'.\n", argv[1]);
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    return it->second.run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrin-tool %s: %s\n", argv[1], e.what());
    return 1;
  }
}

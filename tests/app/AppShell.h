#pragma once
// Runs the game or the tool through the shell, in a folder of the test's own, and keeps what
// it printed.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kestrin::testing {

inline std::string ReadText(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return "<no file>";
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

// `command` runs in `cwd`; its stdout and stderr go to files there, read back and removed.
inline Outcome Shell(const std::filesystem::path& cwd, const std::string& command) {
  const std::filesystem::path out = cwd / ".shell-out.txt", err = cwd / ".shell-err.txt";
  std::string line = "cd '" + cwd.string() + "' && " + command + " >'" + out.string() + "' 2>'" + err.string() + "'";
  int status = std::system(line.c_str());
  Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return o;
}

}  // namespace kestrin::testing

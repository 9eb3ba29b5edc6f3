/*
 * Writes a whole file by filling a temporary one beside the target and renaming it into place, so
 * a failed write leaves the old content alone. Write runs Problem first, which compares the target
 * with the list set by Guard; call Guard before any write that should respect it.
 */
#include "platform/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrin::OutputFile {

namespace fs = std::filesystem;

namespace {
std::vector<fs::path> guarded;

fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  // Follows links and accepts a missing tail, so a file yet to be created resolves too, and
  // different spellings of one path compare equal.
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : resolved;
}
}  // namespace

void Guard(std::vector<fs::path> files) { guarded = std::move(files); }

std::string Problem(const std::string& path) {
  if (path.empty()) return "needs a file name, not an empty text";
  std::error_code ec;
  const fs::path target = Resolved(path);
  for (const fs::path& g : guarded)
    if (!g.empty() && target == Resolved(g))
      return path + " is the game's own " + g.filename().string() + "; choose another file";
  // A path that does not exist yet passes the next two tests.
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) return path + " is a folder, not a file name";
  if (fs::exists(status) && !fs::is_regular_file(status)) return path + " is not a regular file";
  const fs::path folder = target.parent_path();
  if (!fs::is_directory(folder, ec)) return "the folder " + folder.string() + " of " + path + " does not exist";
  return {};
}

bool Write(const std::string& path, const std::string& bytes, std::string& error) {
  if (std::string problem = Problem(path); !problem.empty()) {
    error = problem;
    return false;
  }
  // The rename replaces what the link names, not the link: write beside the resolved file.
  const fs::path target = Resolved(path);
  // The same folder means the same file system, which rename needs. For out.txt and process 42 the
  // name is .out.txt.part-42.
  const fs::path temporary =
      target.parent_path() / ("." + target.filename().string() + ".part-" + std::to_string(::getpid()));
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    // write may take only part of the bytes, so the loop goes on from done; an interrupted call is
    // repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  const int writeErrno = errno;
  // Some file systems report a failed write only on close, so this counts before the rename.
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlink(temporary.c_str());
    error = "cannot write " + path + ": " + std::strerror(writeErrno ? writeErrno : EIO);
    return false;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace kestrin::OutputFile

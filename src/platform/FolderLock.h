#pragma once
// An exclusive advisory lock (flock) on a lock file inside a folder, held for the lifetime of
// the object. The kernel drops it when the process ends, also on SIGKILL, so a killed program
// never blocks the next one. Release removes the file while still holding the lock, and Take
// keeps a lock only on the file that is still at the path, so a removed file never lets two
// holders in; a killed program leaves its file behind, which blocks nothing.
#include <filesystem>
#include <string>

namespace kestrin {

class FolderLock {
 public:
  enum class Result { Taken, Held, Failed };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Held: another process has it. Failed: the lock file cannot be opened (`error` says why;
  // a link in its place is never followed).
  Result Take(const std::filesystem::path& folder, const std::string& fileName, std::string& error);
  void Release();

 private:
  int fd = -1;
  std::filesystem::path file;
};

}  // namespace kestrin

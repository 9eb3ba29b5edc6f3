#pragma once
// An exclusive advisory lock (flock) on a lock file inside a folder, held for the lifetime of
// the object. The kernel drops it when the process ends, also on SIGKILL, so a killed program
// never blocks the next one.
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
};

}  // namespace kestrin

#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrin {

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

FolderLock::Result FolderLock::Take(const std::filesystem::path& folder, const std::string& fileName,
                                    std::string& error) {
  Release();
  const std::filesystem::path file = folder / fileName;
  int handle = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (handle < 0) {
    error = "the lock file " + file.string() + " cannot be opened: " +
            (errno == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(errno)));
    return Result::Failed;
  }
  if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(handle);
    if (why == EWOULDBLOCK) return Result::Held;
    error = "the lock file " + file.string() + " cannot be locked: " + std::strerror(why);
    return Result::Failed;
  }
  fd = handle;
  return Result::Taken;
}

}  // namespace kestrin

#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrin {

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
  if (fd >= 0) {
    ::unlink(file.c_str());
    ::close(fd);
  }
  fd = -1;
  file.clear();
}

FolderLock::Result FolderLock::Take(const std::filesystem::path& folder, const std::string& fileName,
                                    std::string& error) {
  Release();
  const std::filesystem::path path = folder / fileName;
  // A holder that was releasing may have removed the file between our open and our lock:
  // then the lock is on a file nobody else will see, and the one at the path is taken anew.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0) {
      error = "the lock file " + path.string() + " cannot be opened: " +
              (errno == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(errno)));
      return Result::Failed;
    }
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
      const int why = errno;
      ::close(handle);
      if (why == EWOULDBLOCK) return Result::Held;
      error = "the lock file " + path.string() + " cannot be locked: " + std::strerror(why);
      return Result::Failed;
    }
    struct stat locked {}, named {};
    if (::fstat(handle, &locked) == 0 && ::lstat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
        locked.st_ino == named.st_ino) {
      fd = handle;
      file = path;
      return Result::Taken;
    }
    ::close(handle);
  }
  error = "the lock file " + path.string() + " keeps being replaced";
  return Result::Failed;
}

}  // namespace kestrin

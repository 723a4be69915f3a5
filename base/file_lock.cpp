// Taking the update lock, on the file that is really there.
#include "base/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_target.h"

namespace velmora {

namespace {

// Waits for the lock on `fd`, giving up after the patience runs out.
bool lockWithin(int fd) {
#ifdef __EMSCRIPTEN__
  // One program per browser tab: nothing to lock against.
  (void)fd;
  return true;
#else
  constexpr int PatienceMilliseconds = 5000;
  constexpr int PollMilliseconds = 2;
  for (int waited = 0; waited <= PatienceMilliseconds; waited += PollMilliseconds) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    usleep(PollMilliseconds * 1000);
  }
  return false;
#endif
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FileUpdateLock::~FileUpdateLock() {
  unlock();
}

void FileUpdateLock::unlock() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool FileUpdateLock::lock(const std::filesystem::path& path) {
  unlock();
  // Another copy may replace or create the file while this one waits; then the lock is
  // taken again on what is there now.
  for (int attempt = 0; attempt < 10; ++attempt) {
    const FileTarget target = findFileTarget(path);
    // Nothing but a regular file is ever written, so nothing else needs the lock; a
    // device is never opened.
    if (target.error != 0 || target.kind == FileKind::Other || target.kind == FileKind::Directory)
      return false;
    const bool absent = target.kind == FileKind::Absent;
    std::filesystem::path locked = target.path;
    if (absent) {
      locked = target.path.parent_path();
      if (locked.empty()) locked = ".";
    }
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (absent ? O_DIRECTORY : 0);
    const int fd = open(absent ? locked.c_str() : path.c_str(), flags);
    if (fd < 0) return false;
    if (!lockWithin(fd)) {
      close(fd);
      return false;
    }
    struct stat held {};
    struct stat now {};
    const bool stillThere =
        absent ? (lstat(target.path.c_str(), &now) != 0 && errno == ENOENT)
               : (fstat(fd, &held) == 0 && stat(path.c_str(), &now) == 0 && sameFile(held, now));
    if (stillThere) {
      fd_ = fd;
      return true;
    }
    close(fd);
  }
  return false;
}

}  // namespace velmora

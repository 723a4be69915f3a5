// Taking the update lock, on the file that is really there.
#include "base/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "base/file_target.h"
#include "base/same_file.h"

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

enum class Try { Taken, Unsupported, Busy, Failed };

// Waits for the lock on `fd` until `deadline`.
Try lockBefore([[maybe_unused]] int fd, [[maybe_unused]] Clock::time_point deadline) {
#ifdef __EMSCRIPTEN__
  // One program per browser tab: nothing to lock against.
  return Try::Unsupported;
#else
  constexpr auto Poll = std::chrono::milliseconds(2);
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Try::Taken;
    if (errno == EINTR) continue;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return Try::Unsupported;
    if (errno != EWOULDBLOCK) return Try::Failed;
    if (Clock::now() >= deadline) return Try::Busy;
    usleep(static_cast<useconds_t>(std::chrono::microseconds(Poll).count()));
  }
#endif
}

}  // namespace

FileUpdateLock::~FileUpdateLock() {
  unlock();
}

void FileUpdateLock::unlock() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

LockOutcome FileUpdateLock::lock(const std::filesystem::path& path, int patienceMilliseconds) {
  unlock();
  error_ = 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(patienceMilliseconds);
  // Another copy may replace or create the file while this one waits; then the lock is
  // taken again on what is there now. Each round that fails means another copy finished a
  // save, so the rounds are bounded by the patience, not by a count.
  for (int round = 0;; ++round) {
    const FileTarget target = findFileTarget(path);
    if (target.error != 0) {
      error_ = target.error;
      return LockOutcome::Failed;
    }
    // Nothing but a regular file is ever written, so nothing else needs the lock; a
    // device is never opened.
    if (target.kind == FileKind::Other || target.kind == FileKind::Directory) {
      error_ = target.kind == FileKind::Directory ? EISDIR : EINVAL;
      return LockOutcome::Failed;
    }
    const bool absent = target.kind == FileKind::Absent;
    std::filesystem::path locked = target.path;
    if (absent) {
      locked = target.path.parent_path();
      if (locked.empty()) locked = ".";
    }
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (absent ? O_DIRECTORY : 0);
    const int fd = open(absent ? locked.c_str() : path.c_str(), flags);
    if (fd < 0) {
      // Gone between the look and the open: another copy's rename; look again.
      if (errno == ENOENT && round < 1000) continue;
      error_ = errno;
      return LockOutcome::Failed;
    }
    switch (lockBefore(fd, deadline)) {
      case Try::Taken:
        break;
      case Try::Unsupported:
        close(fd);
        return LockOutcome::Unsupported;
      case Try::Busy:
        close(fd);
        return LockOutcome::Busy;
      case Try::Failed:
        error_ = errno;
        close(fd);
        return LockOutcome::Failed;
    }
    struct stat held {};
    struct stat now {};
    const bool stillThere =
        absent ? (lstat(target.path.c_str(), &now) != 0 && errno == ENOENT)
               : (fstat(fd, &held) == 0 && stat(path.c_str(), &now) == 0 && sameFile(held, now));
    if (stillThere) {
      fd_ = fd;
      return LockOutcome::Held;
    }
    close(fd);
    if (Clock::now() >= deadline && round >= 1000) return LockOutcome::Busy;
  }
}

}  // namespace velmora

// Taking the update lock on a file only those who may write may open.
#include "base/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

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

std::filesystem::path directoryOf(const std::filesystem::path& file) {
  const std::filesystem::path directory = file.parent_path();
  return directory.empty() ? "." : directory;
}

// Read and write for each class of users that may write the file; the owner of the lock
// file is one of them.
mode_t lockModeFor(const struct stat& file) {
  mode_t mode = S_IRUSR | S_IWUSR;
  if ((file.st_mode & S_IWGRP) != 0) mode |= S_IRGRP | S_IWGRP;
  if ((file.st_mode & S_IWOTH) != 0) mode |= S_IROTH | S_IWOTH;
  return mode;
}

// A lock file that only a user who may write the file could have made: this user's,
// root's, the directory owner's or the file owner's; anyone's when anyone may write the
// file; and one of the file's group when the group may write it (only a member can give a
// file that group). While there is no file yet, whoever may make files in the directory
// could as well make the file itself, so any lock file is taken.
bool trusted(int fd, const FileTarget& target, const struct stat& directory) {
  struct stat lock {};
  if (fstat(fd, &lock) != 0 || !S_ISREG(lock.st_mode)) return false;
  if (lock.st_uid == geteuid() || lock.st_uid == 0 || lock.st_uid == directory.st_uid) return true;
  if (target.kind != FileKind::Regular) return true;
  const struct stat& file = target.status;
  return lock.st_uid == file.st_uid || (file.st_mode & S_IWOTH) != 0 ||
         ((file.st_mode & S_IWGRP) != 0 && lock.st_gid == file.st_gid);
}

// Gives this user's lock file the file's group, where this user belongs to it, and the
// mode of lockModeFor. While there is no file yet, the mode is made from the one the lock
// file was just given (0666 less the umask), which is the one the file's first save gives
// it: a lock file any reader may open would let that reader stop every save.
void shareLockFile(int fd, const FileTarget& target) {
  if (target.kind != FileKind::Regular) {
    struct stat made {};
    if (fstat(fd, &made) == 0) fchmod(fd, lockModeFor(made));
    return;
  }
  [[maybe_unused]] const int grouped = fchown(fd, static_cast<uid_t>(-1), target.status.st_gid);
  fchmod(fd, lockModeFor(target.status));
}

// Opens (or makes) the lock file of `target`; -1 when there is none to be had or trusted.
// A lock file of this user's own follows the file's group and mode each time, so that it
// lets in the same users as the file after the file's mode changed, or the file was made
// after the lock file.
int openLockFile(const FileTarget& target) {
  const std::filesystem::path name = lockFileOf(target.path);
  struct stat directory {};
  if (stat(directoryOf(target.path).c_str(), &directory) != 0) return -1;
  constexpr int Flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const bool exists = target.kind == FileKind::Regular;
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(name.c_str(), Flags);
    if (fd >= 0) {
      struct stat lock {};
      if (!trusted(fd, target, directory)) {
        close(fd);
        return -1;
      }
      if (fstat(fd, &lock) == 0 && lock.st_uid == geteuid()) shareLockFile(fd, target);
      return fd;
    }
    if (errno != ENOENT) return -1;
    fd = ::open(name.c_str(), Flags | O_CREAT | O_EXCL, exists ? 0600 : 0666);
    if (fd < 0 && errno == EEXIST) continue;  // another copy made it just now
    if (fd < 0) return -1;
    shareLockFile(fd, target);
    return fd;
  }
  return -1;
}

}  // namespace

std::filesystem::path lockFileOf(const std::filesystem::path& target) {
  return directoryOf(target) / (target.filename().string() + ".lock");
}

FileUpdateLock::~FileUpdateLock() {
  unlock();
}

void FileUpdateLock::unlock() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

LockOutcome FileUpdateLock::lock(const std::filesystem::path& path, int patienceMilliseconds) {
  unlock();
  problem_.clear();
  lockedFile_.clear();
  const auto failed = [this](const std::string& problem) {
    problem_ = problem;
    return LockOutcome::Failed;
  };
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(patienceMilliseconds);
  // The path may lead elsewhere by the time the lock is held (another copy created the
  // file, or the file it held the lock on was replaced): then it is taken again. Each round
  // that fails means another save finished, so the rounds are bounded by the patience.
  for (int round = 0;; ++round) {
    const FileTarget target = findFileTarget(path);
    if (target.error != 0) return failed(targetProblem(target));
    // Nothing but a regular file is ever written, so nothing else needs the lock; a
    // device is never opened.
    if (target.kind == FileKind::Other) return failed("not a regular file");
    if (target.kind == FileKind::Directory) return failed(std::strerror(EISDIR));
    int fd = openLockFile(target);
    const bool onFile = fd < 0;
    if (onFile) {
      if (target.kind == FileKind::Absent) {
        // No file to lock and no lock file: the save cannot make the file here either.
        const int failure = errno != 0 ? errno : EACCES;
        return failed("cannot make " + lockFileOf(target.path).string() + ": " +
                      std::strerror(failure));
      }
      fd = ::open(target.path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) {
        // Gone between the look and the open: another copy's rename; look again.
        if (errno == ENOENT && round < 1000) continue;
        return failed(std::strerror(errno));
      }
    }
    lockedFile_ = onFile ? target.path : lockFileOf(target.path);
    switch (lockBefore(fd, deadline)) {
      case Try::Taken:
        break;
      case Try::Unsupported:
        close(fd);
        return LockOutcome::Unsupported;
      case Try::Busy:
        close(fd);
        return LockOutcome::Busy;
      case Try::Failed: {
        const int failure = errno;
        close(fd);
        return failed(std::strerror(failure));
      }
    }
    // Still the file the path leads to, and (for a lock file) still the lock file's name.
    const FileTarget now = findFileTarget(path);
    struct stat held {};
    struct stat named {};
    bool stillThere = now.error == 0 && now.path == target.path && fstat(fd, &held) == 0;
    if (stillThere && onFile)
      stillThere = now.kind == FileKind::Regular && sameFile(held, now.status);
    if (stillThere && !onFile)
      stillThere = lstat(lockFileOf(target.path).c_str(), &named) == 0 && sameFile(held, named);
    if (stillThere) {
      fd_ = fd;
      return LockOutcome::Held;
    }
    close(fd);
    if (Clock::now() >= deadline && round >= 1000) return LockOutcome::Busy;
  }
}

}  // namespace velmora

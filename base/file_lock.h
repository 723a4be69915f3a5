// An exclusive lock held while a file is read, changed and written back.
#pragma once

#include <filesystem>
#include <string>

namespace velmora {

enum class LockOutcome {
  Held,
  // The file system keeps no locks: nothing to wait for, and nothing held.
  Unsupported,
  // Another process held it all the time we were willing to wait.
  Busy,
  // The file or its directory could not be opened to lock it (`problem()` says why).
  Failed,
};

// An advisory lock (flock) that every copy of this program takes before it updates a file,
// so that two updates never overlap. It is held on a lock file beside the file the path
// names once its links are followed ("<name>.lock"), which only those who may write the
// file may open: a lock on the file itself could be taken by anyone who may read it, and
// would stop every save for as long as they liked. The lock file is made on the first
// update, readable and writable by the classes of users (owner, group, others) that may
// write the file; it is never removed, so every copy locks the same file. Where no lock
// file can be made or trusted (a directory that takes no new file; one made by a user who
// may not write the file), the lock is taken on the file itself, opened for writing.
class FileUpdateLock {
 public:
  FileUpdateLock() = default;
  FileUpdateLock(const FileUpdateLock&) = delete;
  FileUpdateLock& operator=(const FileUpdateLock&) = delete;
  ~FileUpdateLock();

  // Waits at most `patienceMilliseconds` for another holder (0: one try), so that a
  // stopped copy cannot hang this one.
  LockOutcome lock(const std::filesystem::path& path, int patienceMilliseconds);
  void unlock();
  // Why the lock could not be taken, after Failed.
  const std::string& problem() const { return problem_; }
  // The file the lock was last tried on (the lock file, or the file itself where there is
  // none), for a message after Busy.
  const std::filesystem::path& lockedFile() const { return lockedFile_; }

 private:
  int fd_ = -1;
  std::string problem_;
  std::filesystem::path lockedFile_;
};

// The lock file of the file at `target` (its links already followed).
std::filesystem::path lockFileOf(const std::filesystem::path& target);

}  // namespace velmora

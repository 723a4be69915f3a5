// An exclusive lock held while a file is read, changed and written back.
#pragma once

#include <filesystem>

namespace velmora {

enum class LockOutcome {
  Held,
  // The file system keeps no locks: nothing to wait for, and nothing held.
  Unsupported,
  // Another process held it all the time we were willing to wait.
  Busy,
  // The file or its directory could not be opened to lock it (`error()` says why).
  Failed,
};

// An advisory lock (flock) on the file a path names once its links are followed, or on
// the directory it would be made in while it does not exist. Every copy of this program
// that updates the file takes it first, so two updates never overlap. Readers do not
// take it. Taking it checks afterwards that the path still names the locked file and
// takes it again on the new one when another copy replaced or created the file meanwhile,
// so that it holds across replacement.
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
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace velmora

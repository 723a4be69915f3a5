// An exclusive lock held while a file is read, changed and written back.
#pragma once

#include <filesystem>

namespace velmora {

// An advisory lock (flock) on the file a path names once its links are followed, or on
// the directory it would be made in while it does not exist. Every copy of this program
// that updates the file takes it first, so two updates never overlap. Readers do not
// take it. Where locks are not supported the lock is simply not held.
class FileUpdateLock {
 public:
  FileUpdateLock() = default;
  FileUpdateLock(const FileUpdateLock&) = delete;
  FileUpdateLock& operator=(const FileUpdateLock&) = delete;
  ~FileUpdateLock();

  // Waits a few seconds at most, so that a stopped copy cannot hang this one; false
  // when the lock could not be taken (the caller goes on without it).
  bool lock(const std::filesystem::path& path);
  void unlock();

 private:
  int fd_ = -1;
};

}  // namespace velmora

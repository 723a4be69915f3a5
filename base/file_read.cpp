// Reading a regular file with a bound and without blocking.
#include "base/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {

namespace {

FileReadResult unreadable(int* failure) {
  if (failure != nullptr) *failure = errno;
  return FileReadResult::Unreadable;
}

}  // namespace

FileReadResult readRegularFile(const std::filesystem::path& path, std::size_t limit,
                               std::string& bytes, int* failure) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0)
    return errno == ENOENT ? FileReadResult::Missing : unreadable(failure);
  if (!S_ISREG(status.st_mode)) return FileReadResult::NotRegular;
  // O_NONBLOCK: should a FIFO take the file's place after the look above, opening it
  // still returns at once, and the check on the open file below refuses it.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return unreadable(failure);
  const FileReadResult result = readRegularFile(fd, limit, bytes, failure);
  close(fd);
  return result;
}

FileReadResult readRegularFile(int fd, std::size_t limit, std::string& bytes, int* failure) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return unreadable(failure);
  if (!S_ISREG(status.st_mode)) return FileReadResult::NotRegular;
  if (lseek(fd, 0, SEEK_SET) != 0) return unreadable(failure);
  bytes.assign(limit, '\0');
  std::size_t length = 0;
  while (length < limit) {
    const ssize_t got = read(fd, bytes.data() + length, limit - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return unreadable(failure);
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  bytes.resize(length);
  if (length == limit) {
    // One byte more tells a file of just the limit from a longer one.
    char more = 0;
    for (;;) {
      const ssize_t got = read(fd, &more, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return unreadable(failure);
      if (got == 0) break;
      bytes.clear();
      return FileReadResult::TooLarge;
    }
  }
  return FileReadResult::Read;
}

}  // namespace velmora

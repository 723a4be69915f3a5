// Replacing a file atomically, writing through what is not a regular file, or, where the
// directory allows nothing else, writing it in place.
#include "base/safe_file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "base/file_target.h"
#include "base/temporary_files.h"

// Linux's unnamed temporary files; elsewhere (and in the browser's file system) a named one.
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
#define VELMORA_HAVE_O_TMPFILE 1
#endif

namespace velmora {

namespace {

bool unnamedAllowed = true;

std::string describe(int failure) {
  return std::strerror(failure);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::filesystem::path directoryOf(const std::filesystem::path& file) {
  const std::filesystem::path directory = file.parent_path();
  return directory.empty() ? "." : directory;
}

// So that the rename itself survives a power cut.
void syncDirectory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The directory itself refuses a new file, as opposed to a file system that lacks a feature.
bool directoryRefuses(int failure) {
  return failure == EACCES || failure == EPERM;
}

// The file may be written but not replaced: another user's file in a sticky directory, or
// a file mounted on its own.
bool replacementRefused(int failure) {
  return failure == EACCES || failure == EPERM || failure == EBUSY;
}

}  // namespace

void allowUnnamedTemporariesForTesting(bool allowed) {
  unnamedAllowed = allowed;
}

PendingFile::~PendingFile() {
  discard();
}

void PendingFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  mode_ = Mode::Closed;
  replacing_ = false;
  bytes_.clear();
}

bool PendingFile::fail(std::string& error, const std::string& message) {
  error = message;
  discard();
  return false;
}

bool PendingFile::open(const std::filesystem::path& path, std::string& error) {
  discard();
  path_ = path;
  const std::string name = path.string();
  if (options_.dashIsStandardOutput && path == "-") {
    mode_ = Mode::StandardOutput;
    return true;
  }
  const FileTarget target = findFileTarget(path);
  if (target.error != 0) return fail(error, "cannot write " + name + ": " + describe(target.error));
  int writable = -1;
  switch (target.kind) {
    case FileKind::Directory:
      return fail(error, "cannot write " + name + ": " + describe(EISDIR));
    case FileKind::Other:
      if (!options_.writeThroughNonRegular)
        return fail(error, "cannot write " + name + ": not a regular file");
      fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd_ < 0) return fail(error, "cannot write " + name + ": " + describe(errno));
      mode_ = Mode::Through;
      return throughOpenFile(error);
    case FileKind::Regular:
      // Opening it for writing (without truncating) asks the system, which knows about
      // root, access lists and read-only mounts, whether this user may write it.
      writable = ::open(target.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (writable < 0) return fail(error, "cannot write " + name + ": " + describe(errno));
      replacing_ = fstat(writable, &old_) == 0;
      break;
    case FileKind::Absent:
      if (options_.makeDirectories) {
        std::error_code ignored;  // when it fails, making the file below says why
        std::filesystem::create_directories(directoryOf(target.path), ignored);
      }
      break;
  }
  target_ = target.path;
  int failure = 0;
  if (openTemporary(directoryOf(target_), failure)) {
    if (writable >= 0) close(writable);
    takeOldOwnerAndMode();
    return true;
  }
  if (directoryRefuses(failure) && options_.inPlaceWhenDirectoryRefuses && writable >= 0) {
    fd_ = writable;
    mode_ = Mode::InPlace;
    return true;
  }
  if (writable >= 0) close(writable);
  return fail(error, "cannot create a file in " + directoryOf(target_).string() + " for " + name +
                         ": " + describe(failure));
}

// A regular file reached through the kernel's link to an open file (/dev/stdout on a
// shell's "> log" or ">> log"): the bytes go where that open file writes, after what it
// holds, as a shell's redirection would put them; a fresh open would write from its
// start over them.
bool PendingFile::throughOpenFile(std::string& error) {
  struct stat opened {};
  if (fstat(fd_, &opened) != 0 || !S_ISREG(opened.st_mode)) return true;
  struct stat output {};
  if (fstat(STDOUT_FILENO, &output) == 0 && output.st_dev == opened.st_dev &&
      output.st_ino == opened.st_ino) {
    close(fd_);
    fd_ = -1;
    mode_ = Mode::StandardOutput;
    return true;
  }
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_APPEND) != 0)
    return fail(error, "cannot write " + path_.string() + ": " + describe(errno));
  return true;
}

bool PendingFile::openTemporary(const std::filesystem::path& directory, int& failure) {
#ifdef VELMORA_HAVE_O_TMPFILE
  if (unnamedAllowed) {
    fd_ = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      mode_ = Mode::Unnamed;
      return true;
    }
    failure = errno;
    // A file system without unnamed files says so differently; it gets a named one.
    if (directoryRefuses(failure) || failure == ENOENT || failure == EROFS) return false;
  }
#endif
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary_ = directory / randomTemporaryName();
    // O_EXCL: a file or link already of that name is never followed or reused.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      mode_ = Mode::Named;
      return true;
    }
    failure = errno;
    if (failure != EEXIST) break;
  }
  temporary_.clear();
  return false;
}

void PendingFile::takeOldOwnerAndMode() const {
  if (!replacing_) return;
  // Only root may keep the owner; anyone keeps the group where they belong to it. What
  // cannot be kept stays this user's own.
  if (fchown(fd_, old_.st_uid, old_.st_gid) != 0) {
    [[maybe_unused]] const int group = fchown(fd_, static_cast<uid_t>(-1), old_.st_gid);
  }
  [[maybe_unused]] const int mode = fchmod(fd_, old_.st_mode & 0777);
}

bool PendingFile::write(std::string_view bytes, std::string& error) {
  bytes_.assign(bytes);
  switch (mode_) {
    case Mode::Closed:
      return fail(error, "cannot write " + path_.string() + ": not open");
    case Mode::Unnamed:
    case Mode::Named:
      if (!writeAll(fd_, bytes) || fsync(fd_) != 0)
        return fail(error, "cannot write " + path_.string() + ": " + describe(errno));
      return true;
    case Mode::InPlace:
    case Mode::Through:
    case Mode::StandardOutput:
      // These change what is at the path, so they wait for commit().
      return true;
  }
  return true;
}

bool PendingFile::linkUnnamed(std::string& error) {
#ifdef VELMORA_HAVE_O_TMPFILE
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::filesystem::path name = directoryOf(target_) / randomTemporaryName();
    int linked = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
    // Without /proc mounted; this one needs privileges.
    if (linked != 0 && errno == ENOENT)
      linked = linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
#endif
    if (linked == 0) {
      temporary_ = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
#endif
  // No way to give the unnamed file a name: write the bytes again into a named one.
  close(fd_);
  fd_ = -1;
  int failure = 0;
  const bool previous = unnamedAllowed;
  unnamedAllowed = false;
  const bool opened = openTemporary(directoryOf(target_), failure);
  unnamedAllowed = previous;
  if (!opened)
    return fail(error, "cannot create a file in " + directoryOf(target_).string() + " for " +
                           path_.string() + ": " + describe(failure));
  takeOldOwnerAndMode();
  const std::string bytes = bytes_;
  return write(bytes, error);
}

// The directory takes no new file, or lets no file be renamed over this one (a shared
// file in a directory only its owner may change, or a sticky one), so the file cannot be
// replaced whole. Rewriting it in place, as a plain write does, keeps the save working
// there; a crash in the middle can leave it torn.
bool PendingFile::writeInPlace() {
  return ftruncate(fd_, 0) == 0 && lseek(fd_, 0, SEEK_SET) == 0 && writeAll(fd_, bytes_) &&
         fsync(fd_) == 0;
}

// After a refused rename: the file that was there, opened for writing in place, with the
// temporary file given up. False when it may not be written or is no longer that file.
bool PendingFile::reopenInPlace() {
  if (!options_.inPlaceWhenDirectoryRefuses || !replacing_) return false;
  const int fd = ::open(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat now {};
  if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != old_.st_dev ||
      now.st_ino != old_.st_ino) {
    close(fd);
    return false;
  }
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  close(fd_);
  fd_ = fd;
  mode_ = Mode::InPlace;
  return true;
}

bool PendingFile::commit(std::string& error) {
  const std::string name = path_.string();
  switch (mode_) {
    case Mode::Closed:
      return fail(error, "cannot write " + name + ": not open");
    case Mode::Unnamed:
      if (!linkUnnamed(error)) return false;
      [[fallthrough]];
    case Mode::Named:
      if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int failure = errno;
        if (!replacementRefused(failure) || !reopenInPlace())
          return fail(error, "cannot replace " + name + ": " + describe(failure));
        if (!writeInPlace()) return fail(error, "cannot write " + name + ": " + describe(errno));
        break;
      }
      temporary_.clear();
      syncDirectory(directoryOf(target_));
      removeStaleTemporaries(directoryOf(target_), target_.filename().string());
      break;
    case Mode::InPlace:
      if (!writeInPlace()) return fail(error, "cannot write " + name + ": " + describe(errno));
      break;
    case Mode::Through:
      if (!writeAll(fd_, bytes_))
        return fail(error, "cannot write " + name + ": " + describe(errno));
      break;
    case Mode::StandardOutput:
      std::fflush(stdout);
      if (!writeAll(STDOUT_FILENO, bytes_))
        return fail(error, "cannot write to standard output: " + describe(errno));
      break;
  }
  discard();
  return true;
}

bool writeFileSafely(const std::filesystem::path& path, std::string_view bytes,
                     const FileWriteOptions& options, std::string& error) {
  PendingFile file(options);
  return file.open(path, error) && file.write(bytes, error) && file.commit(error);
}

}  // namespace velmora

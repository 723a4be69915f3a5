// Replacing a file atomically, writing through what is not a regular file, or, where the
// directory allows nothing else, writing it in place.
#include "base/safe_file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "base/file_attributes.h"
#include "base/file_target.h"
#include "base/in_place_rewrite.h"
#include "base/same_file.h"
#include "base/temporary_files.h"

// Linux's unnamed temporary files; elsewhere (and in the browser's file system) a named one.
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
#define VELMORA_HAVE_O_TMPFILE 1
#endif

namespace velmora {

namespace {

bool unnamedAllowed = true;
int directorySyncFailure = 0;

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

// So that the rename itself survives a power cut: 0, or the errno that says it may not.
// A file system whose directories cannot be synced (EINVAL) keeps no more than it does.
int syncDirectory(const std::filesystem::path& directory) {
  if (directorySyncFailure != 0) return directorySyncFailure;
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int failure = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  close(fd);
  return failure;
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

void failDirectorySyncsForTesting(int error) {
  directorySyncFailure = error;
}

PendingFile::~PendingFile() {
  discard();
}

void PendingFile::closeOld() {
  if (oldFd_ >= 0 && oldFd_ != fd_) close(oldFd_);
  oldFd_ = -1;
}

void PendingFile::discard() {
  closeOld();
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
  reached_ = false;
  path_ = path;
  const std::string name = path.string();
  if (options_.dashIsStandardOutput && path == "-") {
    mode_ = Mode::StandardOutput;
    return true;
  }
  const FileTarget target = findFileTarget(path);
  if (target.error != 0) return fail(error, "cannot write " + name + ": " + targetProblem(target));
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
      oldFd_ = ::open(target.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (oldFd_ < 0) return fail(error, "cannot write " + name + ": " + describe(errno));
      replacing_ = fstat(oldFd_, &old_) == 0;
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
    const bool kept = takeOldOwnerAndMode();
    if ((kept && !mustStayInPlace()) || !options_.inPlaceWhenNotReplaceable || oldFd_ < 0)
      return true;
    // A new file would lose something the old one has: write the old one instead.
    close(fd_);
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
    fd_ = oldFd_;
    mode_ = Mode::InPlace;
    return true;
  }
  if (directoryRefuses(failure) && options_.inPlaceWhenNotReplaceable && oldFd_ >= 0) {
    fd_ = oldFd_;
    mode_ = Mode::InPlace;
    return true;
  }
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
  if (fstat(STDOUT_FILENO, &output) == 0 && sameFile(output, opened)) {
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

// False when the new file could not be given all of the old one's: only root may keep
// another user's ownership, anyone the group where they belong to it; the access list
// comes last, as it sets the group bits of the mode to its mask.
bool PendingFile::takeOldOwnerAndMode() const {
  if (!replacing_) return true;
  bool kept = true;
  if (fchown(fd_, old_.st_uid, old_.st_gid) != 0) {
    kept = old_.st_uid == geteuid();
    if (fchown(fd_, static_cast<uid_t>(-1), old_.st_gid) != 0) kept = false;
  }
  if (fchmod(fd_, old_.st_mode & 0777) != 0) kept = false;
  if (oldFd_ >= 0 && !copyExtendedAttributes(oldFd_, fd_)) kept = false;
  return kept;
}

// Other names of the same file would keep the old contents after a rename.
bool PendingFile::mustStayInPlace() const {
  return replacing_ && old_.st_nlink > 1;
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

// The file cannot be replaced whole without losing something (see
// inPlaceWhenNotReplaceable). rewriteInPlace orders its writes so that the file reads as
// the old contents or the new ones at every instant, and ends in the plain form that
// every reader of the file knows.
bool PendingFile::writeInPlace(std::string& error) {
  const InPlaceResult result = rewriteInPlace(fd_, bytes_, options_.inPlaceSizeLimit);
  switch (result.outcome) {
    case InPlaceOutcome::Done:
      break;
    case InPlaceOutcome::OldKept:
      if (result.error == EFBIG)
        return fail(error, "cannot write " + path_.string() +
                               " in place: it would grow past what is read of it");
      return fail(error, "cannot write " + path_.string() + ": " + describe(result.error));
    case InPlaceOutcome::NewKept:
      reached_ = true;
      return fail(error, "cannot finish writing " + path_.string() + ": " + describe(result.error) +
                             "; the new table stands behind the old one, where only this "
                             "game finds it, until a later save finishes it");
  }
  removeStaleTemporaries(directoryOf(target_), target_.filename().string());
  return true;
}

// After a refused rename: the file that was there, opened for writing when the save
// began, with the temporary file given up. False when it may not be written in place.
bool PendingFile::reopenInPlace() {
  if (!options_.inPlaceWhenNotReplaceable || !replacing_ || oldFd_ < 0) return false;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  close(fd_);
  fd_ = oldFd_;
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
        if (!writeInPlace(error)) return false;
        break;
      }
      temporary_.clear();
      if (const int failure = syncDirectory(directoryOf(target_)); failure != 0) {
        reached_ = true;
        return fail(error, "cannot sync the directory of " + name + ": " + describe(failure) +
                               "; the new table may not survive a power cut");
      }
      removeStaleTemporaries(directoryOf(target_), target_.filename().string());
      break;
    case Mode::InPlace:
      if (!writeInPlace(error)) return false;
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
                     const FileWriteOptions& options, std::string& error, bool* reached) {
  PendingFile file(options);
  const bool written = file.open(path, error) && file.write(bytes, error) && file.commit(error);
  if (reached != nullptr) *reached = !written && file.reachedFile();
  return written;
}

}  // namespace velmora

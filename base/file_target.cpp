// Following a path's symbolic links to the name they end at.
#include "base/file_target.h"

#include <cerrno>
#include <system_error>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace velmora {

namespace {

// As many links as the kernel follows before it reports a loop.
constexpr int MaxLinks = 40;

FileKind kindOf(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return FileKind::Regular;
  if (S_ISDIR(status.st_mode)) return FileKind::Directory;
  return FileKind::Other;
}

// A link the kernel makes for a file a process holds open (/dev/stdout leads to one): it
// names the open file, which may be a log opened for appending, so it is written through
// and never replaced.
bool isKernelLink([[maybe_unused]] const std::filesystem::path& link) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  const std::filesystem::path directory = link.parent_path();
  struct statfs fileSystem {};
  return statfs(directory.empty() ? "." : directory.c_str(), &fileSystem) == 0 &&
         fileSystem.f_type == PROC_SUPER_MAGIC;
#else
  return false;
#endif
}

}  // namespace

FileTarget findFileTarget(const std::filesystem::path& path) {
  FileTarget target;
  target.path = path;
  // The kernel's own view first: it also follows links that name no path, such as
  // /dev/stdout on a pipe, which only it can open.
  struct stat followed {};
  if (stat(path.c_str(), &followed) == 0) {
    target.status = followed;
    target.kind = kindOf(followed);
    if (target.kind != FileKind::Regular) return target;
  } else if (errno != ENOENT) {
    target.error = errno;
    return target;
  }
  // Then the name the links end at, for a file to be replaced or created.
  const bool exists = target.kind == FileKind::Regular;
  std::filesystem::path name = path;
  for (int links = 0;; ++links) {
    struct stat own {};
    if (lstat(name.c_str(), &own) != 0) {
      if (exists) {
        // A regular file the kernel reached but no name leads to (a link into /proc to
        // a deleted file): it can be written through, never replaced.
        target.kind = FileKind::Other;
      } else if (errno == ENOENT) {
        target.path = name;
      } else {
        target.error = errno;
      }
      return target;
    }
    if (!S_ISLNK(own.st_mode)) {
      if (exists && (own.st_dev != followed.st_dev || own.st_ino != followed.st_ino)) {
        target.kind = FileKind::Other;
        return target;
      }
      target.path = name;
      target.status = own;
      target.kind = kindOf(own);
      return target;
    }
    if (exists && isKernelLink(name)) {
      target.kind = FileKind::Other;
      return target;
    }
    if (links == MaxLinks) {
      target.error = ELOOP;
      return target;
    }
    std::error_code failure;
    const std::filesystem::path link = std::filesystem::read_symlink(name, failure);
    if (failure) {
      target.error = failure.value();
      return target;
    }
    name = link.is_absolute() ? link : name.parent_path() / link;
  }
}

}  // namespace velmora

// Following a path's symbolic links to the name they end at.
#include "base/file_target.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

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

// Whether a link may be followed: this user's own, its directory owner's, or in a
// directory nobody but its owner may change.
bool mayFollow(const std::filesystem::path& link, const struct stat& own) {
  if (own.st_uid == geteuid()) return true;
  const std::filesystem::path directory = link.parent_path();
  struct stat folder {};
  if (stat(directory.empty() ? "." : directory.c_str(), &folder) != 0) return false;
  return own.st_uid == folder.st_uid || (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// One look along the path; false when the file changed under it (another copy renamed a
// new file over the one the kernel found), so that the look has to be taken again.
bool lookOnce(const std::filesystem::path& path, FileTarget& target) {
  target = FileTarget{};
  target.path = path;
  // The kernel's own view first: it also follows links that name no path, such as
  // /dev/stdout on a pipe, which only it can open.
  struct stat followed {};
  if (stat(path.c_str(), &followed) == 0) {
    target.status = followed;
    target.kind = kindOf(followed);
    if (target.kind != FileKind::Regular) return true;
  } else if (errno != ENOENT) {
    target.error = errno;
    return true;
  }
  // Then the name the links end at, for a file to be replaced or created.
  const bool exists = target.kind == FileKind::Regular;
  std::filesystem::path name = path;
  for (int links = 0;; ++links) {
    struct stat own {};
    if (lstat(name.c_str(), &own) != 0) {
      if (exists && errno == ENOENT && stat(path.c_str(), &followed) == 0 &&
          (followed.st_dev != target.status.st_dev || followed.st_ino != target.status.st_ino)) {
        return false;
      } else if (exists) {
        // A regular file the kernel reached but no name leads to (a link into /proc to
        // a deleted file): it can be written through, never replaced.
        target.kind = FileKind::Other;
      } else if (errno == ENOENT) {
        target.path = name;
      } else {
        target.error = errno;
      }
      return true;
    }
    if (!S_ISLNK(own.st_mode)) {
      if (exists && (own.st_dev != followed.st_dev || own.st_ino != followed.st_ino)) {
        // Either replaced between the two looks, or a name that leads elsewhere than the
        // kernel went (a link into /proc): a fresh look tells them apart.
        struct stat again {};
        if (stat(path.c_str(), &again) == 0 &&
            (again.st_dev != followed.st_dev || again.st_ino != followed.st_ino))
          return false;
        target.kind = FileKind::Other;
        return true;
      }
      target.path = name;
      target.status = own;
      target.kind = kindOf(own);
      return true;
    }
    if (exists && isKernelLink(name)) {
      target.kind = FileKind::Other;
      return true;
    }
    if (!mayFollow(name, own)) {
      target.kind = FileKind::Absent;
      target.error = EACCES;
      target.refusedLink = name;
      return true;
    }
    if (links == MaxLinks) {
      target.error = ELOOP;
      return true;
    }
    std::error_code failure;
    const std::filesystem::path link = std::filesystem::read_symlink(name, failure);
    if (failure) {
      target.error = failure.value();
      return true;
    }
    name = link.is_absolute() ? link : name.parent_path() / link;
  }
}

// The first link met on the way along the path, in any of its parts and in what links
// lead to, that may not be followed; empty when there is none. Looked for before anything
// follows the path, since the kernel's own rule may refuse such a link with no more than
// "Permission denied".
std::filesystem::path firstRefusedLink(const std::filesystem::path& path) {
  // The parts still to walk, the next one last.
  std::vector<std::filesystem::path> parts(path.begin(), path.end());
  std::reverse(parts.begin(), parts.end());
  std::filesystem::path walked;
  int links = 0;
  while (!parts.empty()) {
    const std::filesystem::path part = parts.back();
    parts.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "/" || part == path.root_name() || part == path.root_directory()) {
      walked /= part;
      continue;
    }
    if (part == ".." && !walked.empty() && walked.filename() != ".." &&
        walked != walked.root_path()) {
      // What has been walked holds no link, so its parent is the directory above.
      walked = walked.parent_path();
      continue;
    }
    const std::filesystem::path next = walked / part;
    struct stat own {};
    if (lstat(next.c_str(), &own) != 0) return {};
    if (!S_ISLNK(own.st_mode)) {
      walked = next;
      continue;
    }
    if (!mayFollow(next, own)) return next;
    if (++links > MaxLinks) return {};
    std::error_code failure;
    const std::filesystem::path link = std::filesystem::read_symlink(next, failure);
    if (failure) return {};
    if (link.is_absolute()) walked.clear();
    for (auto it = link.end(); it != link.begin();)
      parts.push_back(*--it);
  }
  return {};
}

}  // namespace

std::string targetProblem(const FileTarget& target) {
  if (!target.refusedLink.empty())
    return target.refusedLink.string() +
           " is a symbolic link another user made in a directory others may write too, "
           "so it is not followed";
  return std::strerror(target.error);
}

FileTarget findFileTarget(const std::filesystem::path& path) {
  FileTarget target;
  target.refusedLink = firstRefusedLink(path);
  if (!target.refusedLink.empty()) {
    target.path = path;
    target.error = EACCES;
    return target;
  }
  // A file replaced while we looked is still a regular file: look again. Each try that
  // fails means another save finished in between, so a few are plenty.
  for (int attempt = 0; attempt < 100; ++attempt)
    if (lookOnce(path, target)) return target;
  return target;
}

}  // namespace velmora

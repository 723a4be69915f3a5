// Identifying files by device and inode.
#include "tools/same_file.h"

#include <sys/stat.h>

#include "base/file_target.h"
#include "base/same_file.h"

namespace velmora {

// Gives a path an identity that can be compared before any output is made. An existing file is
// known by its status, one yet to be created by its directory's status and its name. The last
// field tells whether writing replaces the file.
std::optional<FileIdentity> identifyFile(const std::filesystem::path& path, int standardFd) {
  struct stat status {};
  if (standardFd >= 0 && path == "-") {
    if (fstat(standardFd, &status) != 0) return std::nullopt;
    return FileIdentity{status, {}, false};
  }
  const FileTarget target = findFileTarget(path);
  if (target.error != 0) return std::nullopt;
  switch (target.kind) {
    case FileKind::Regular:
      return FileIdentity{target.status, {}, true};
    case FileKind::Absent: {
      std::filesystem::path directory = target.path.parent_path();
      // A bare "out.json" has no parent path, and stat fails on an empty one.
      if (directory.empty()) directory = ".";
      if (stat(directory.c_str(), &status) != 0) return std::nullopt;
      return FileIdentity{status, target.path.filename().string(), true};
    }
    case FileKind::Directory:
    case FileKind::Other:
      if (stat(path.c_str(), &status) != 0) return std::nullopt;
      return FileIdentity{status, {}, false};
  }
  return std::nullopt;
}

// The name keeps new files "a" and "b" in one directory apart.
bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  return velmora::sameFile(a.status, b.status) && a.newName == b.newName;
}

}  // namespace velmora

// Telling whether two of the replay tool's files are one file, links and "-" included.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

struct FileIdentity {
  // The file's status, or for a file not made yet its directory's.
  struct stat status {};
  // For a file not made yet: the name it will have in that directory.
  std::string newName;
  // Written by replacing it (a regular file, or none yet), not by writing through it.
  bool replaced = false;
};

// What `path` names once its links are followed; "-" is the file open on `standardFd`
// (pass -1 where "-" means nothing). Nothing when it cannot be told (a path that cannot be
// followed): the open that comes later says why.
std::optional<FileIdentity> identifyFile(const std::filesystem::path& path, int standardFd);

bool sameFile(const FileIdentity& a, const FileIdentity& b);

}  // namespace velmora

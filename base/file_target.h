// What a path names once its symbolic links are followed.
#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace velmora {

enum class FileKind { Absent, Regular, Directory, Other };

struct FileTarget {
  // The name the links end at: the file to replace, so that a link stays a link.
  std::filesystem::path path;
  FileKind kind = FileKind::Absent;
  // errno when the path could not be followed (a link loop, a directory that may not be
  // searched); then `kind` means nothing.
  int error = 0;
  // The file's status when it exists.
  struct stat status {};
};

FileTarget findFileTarget(const std::filesystem::path& path);

}  // namespace velmora

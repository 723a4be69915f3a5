// What a path names once its symbolic links are followed.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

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
  // A link that is not followed (then `error` is EACCES): one made by another user, in a
  // directory that users other than its owner may write, and not by that owner, the rule
  // the kernel's protected_symlinks keeps for sticky directories. Anyone who may write
  // there could have put it in the file's place, to have this user's save write wherever
  // it leads.
  std::filesystem::path refusedLink;
};

FileTarget findFileTarget(const std::filesystem::path& path);

// Why the path could not be followed, for a message: the refused link, or the errno's text.
std::string targetProblem(const FileTarget& target);

}  // namespace velmora

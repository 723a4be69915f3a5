// Copying extended attributes between two open files.
#include "base/file_attributes.h"

#include <cerrno>
#include <string>
#include <string_view>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/xattr.h>
#define VELMORA_HAVE_XATTR 1
#endif

namespace velmora {

#ifdef VELMORA_HAVE_XATTR

namespace {

// The value of attribute `name` of `fd`, or nothing (with errno) when it cannot be read.
bool readAttribute(int fd, const char* name, std::string& value) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // grew in between: ask again
  }
  return false;
}

bool listAttributes(int fd, std::string& names) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;  // none on this file system: nothing to keep
    names.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

}  // namespace

bool copyExtendedAttributes(int from, int to) {
  std::string names;
  if (!listAttributes(from, names)) return false;
  bool all = true;
  for (std::size_t start = 0; start < names.size();) {
    const std::size_t end = names.find('\0', start);
    const std::string name = names.substr(start, end - start);
    start = end == std::string::npos ? names.size() : end + 1;
    if (name.empty()) continue;
    std::string value;
    if (!readAttribute(from, name.c_str(), value)) {
      all = false;
      continue;
    }
    if (fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0) continue;
    // A label the system gave the new file itself (a security module's) may not be set
    // by this user; where it already matches, nothing is lost.
    std::string there;
    if (!readAttribute(to, name.c_str(), there) || there != value) all = false;
  }
  return all;
}

#else

bool copyExtendedAttributes(int, int) {
  return true;
}

#endif

}  // namespace velmora

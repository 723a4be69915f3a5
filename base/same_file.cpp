// Whether two file statuses belong to one file.
#include "base/same_file.h"

namespace velmora {

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace velmora

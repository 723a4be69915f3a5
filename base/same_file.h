// Whether two file statuses belong to one file, whatever names or links reach it.
#pragma once

#include <sys/stat.h>

namespace velmora {

// The same device and inode: one file, also through hard links.
bool sameFile(const struct stat& a, const struct stat& b);

}  // namespace velmora

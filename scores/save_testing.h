// A seam for tests of the save: the name of the temporary file it creates.
#pragma once

#include <filesystem>

namespace velmora {

using TemporaryNamer = std::filesystem::path (*)(const std::filesystem::path& dataFile);
// Replaces the random temporary names of later saves; nullptr restores them.
void setTemporaryNamerForTesting(TemporaryNamer namer);

}  // namespace velmora

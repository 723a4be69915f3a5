// The names of the temporary files this program makes beside a file it replaces, and
// the removal of those a killed run left behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

// ".velmora-" + 12 random hex digits + ".tmp": short and of fixed length, so that it fits
// wherever the file's own name fits, and random, so that nobody can plant it in advance.
std::string randomTemporaryName();
bool isTemporaryName(std::string_view name, std::string_view fileName);

// Removes from `directory` the temporary files of this program's saves that are older
// than a save can take: regular files of this user, named exactly as randomTemporaryName
// makes them, or as earlier versions made them beside `fileName` ("<fileName>." + 12 or
// 16 hex digits + ".tmp"). Anything else is left alone.
void removeStaleTemporaries(const std::filesystem::path& directory, std::string_view fileName);

using TemporaryNamer = std::string (*)();
// For tests: replaces the random names of later temporary files; nullptr restores them.
void setTemporaryNamerForTesting(TemporaryNamer namer);

}  // namespace velmora

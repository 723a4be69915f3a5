// Where the high-score file lives: the current directory, the per-user data directory,
// or the file the command line names.
#pragma once

#include <filesystem>
#include <optional>

namespace velmora {

inline constexpr const char* ScoresFileName = "velmora.dat";

// Needs the application's name set: it names the per-user data directory. That directory
// may not exist yet; saving the table makes it.
std::filesystem::path findScoresFile(const std::optional<std::filesystem::path>& named);

}  // namespace velmora

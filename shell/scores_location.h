// Where the high-score file lives: the current directory, the per-user data directory,
// or the file the command line names.
#pragma once

#include <filesystem>
#include <optional>

namespace velmora {

struct ScoresLocation {
  std::filesystem::path file;
  // The per-user data directory may not exist yet; it is made when a score is saved.
  bool createDirectory = false;
};

inline constexpr const char* ScoresFileName = "velmora.dat";

// Needs the application's name set: it names the per-user data directory.
ScoresLocation findScoresFile(const std::optional<std::filesystem::path>& named);

}  // namespace velmora

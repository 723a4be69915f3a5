// Where the high-score file lives: the current directory, the per-user data directory,
// or the file the command line names.
#pragma once

#include <filesystem>
#include <optional>

#include "scores/high_scores.h"

namespace velmora {

inline constexpr const char* NoDataDirectoryNotice =
    "velmora: no usable per-user data directory (neither HOME nor XDG_DATA_HOME names a "
    "place where it can be made); the high scores are kept for this run only\n";

// Needs the application's name set: it names the per-user data directory. That directory
// may not exist yet; saving the table makes it. An empty path when no per-user data
// directory can be found or made (HOME unset, empty, relative or no directory, and no
// absolute XDG_DATA_HOME; or the nearest existing directory above it takes no new
// directory): the table then lives in memory for the run, and NoDataDirectoryNotice says
// so.
std::filesystem::path findScoresFile(const std::optional<std::filesystem::path>& named);

}  // namespace velmora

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

// The per-user data directory (which may not exist yet), or an empty path as above.
std::filesystem::path findDataDirectory();

// Where entries that could not be saved by the end of a run are kept for the next start
// (see scores/kept_entries.h): in the per-user data directory, whichever scores file is
// used, since only the player writes there. An empty path where there is none.
inline constexpr const char* KeptEntriesFileName = "unsaved-entries.txt";
std::filesystem::path findKeptEntriesFile();

}  // namespace velmora

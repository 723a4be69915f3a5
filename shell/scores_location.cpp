// Choosing the high-score file.
#include "shell/scores_location.h"

#include <unistd.h>

#include <QStandardPaths>
#include <cstdlib>
#include <system_error>

namespace velmora {

namespace {

bool isAbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/';
}

bool isDirectory(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// The data directory is there, or the nearest directory above it that is there lets this
// user make directories in it.
bool canHold(const std::filesystem::path& directory) {
  std::error_code error;
  if (isDirectory(directory)) return true;
  for (std::filesystem::path above = directory.parent_path(); !above.empty();
       above = above.parent_path()) {
    if (std::filesystem::exists(above, error))
      return isDirectory(above) && access(above.c_str(), W_OK | X_OK) == 0;
    if (above == above.root_path()) break;
  }
  return false;
}

}  // namespace

std::filesystem::path findScoresFile(const std::optional<std::filesystem::path>& named) {
  if (named) return *named;
  // A file where the program always kept it keeps working there.
  std::error_code error;
  if (std::filesystem::exists(ScoresFileName, error)) return ScoresFileName;
  const std::filesystem::path directory = findDataDirectory();
  return directory.empty() ? directory : directory / ScoresFileName;
}

std::filesystem::path findKeptEntriesFile() {
  const std::filesystem::path directory = findDataDirectory();
  return directory.empty() ? directory : directory / KeptEntriesFileName;
}

std::filesystem::path findDataDirectory() {
  // Without these Qt falls back on the root directory ("/.local/share"), which is nobody's.
  const bool dataHome = isAbsoluteVariable("XDG_DATA_HOME");
  if (!dataHome && !isAbsoluteVariable("HOME")) return {};
  // A home that is gone (HOME=/nonexistent) is no place to make one.
  if (!dataHome && !isDirectory(std::getenv("HOME"))) return {};
  const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (directory.isEmpty()) return {};
  const std::filesystem::path path(directory.toStdU16String());
  if (!canHold(path)) return {};
  return path;
}

}  // namespace velmora

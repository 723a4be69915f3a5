// Choosing the high-score file.
#include "shell/scores_location.h"

#include <QStandardPaths>
#include <cstdlib>
#include <system_error>

namespace velmora {

namespace {

bool isAbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/';
}

}  // namespace

std::filesystem::path findScoresFile(const std::optional<std::filesystem::path>& named) {
  if (named) return *named;
  // A file where the program always kept it keeps working there.
  std::error_code error;
  if (std::filesystem::exists(ScoresFileName, error)) return ScoresFileName;
  // Without these Qt falls back on the root directory ("/.local/share"), which is nobody's.
  if (!isAbsoluteVariable("XDG_DATA_HOME") && !isAbsoluteVariable("HOME")) return {};
  const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (directory.isEmpty()) return {};
  return std::filesystem::path(directory.toStdU16String()) / ScoresFileName;
}

}  // namespace velmora

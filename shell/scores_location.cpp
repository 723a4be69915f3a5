// Choosing the high-score file.
#include "shell/scores_location.h"

#include <QStandardPaths>
#include <system_error>

namespace velmora {

std::filesystem::path findScoresFile(const std::optional<std::filesystem::path>& named) {
  if (named) return *named;
  // A file where the program always kept it keeps working there.
  std::error_code error;
  if (std::filesystem::exists(ScoresFileName, error)) return ScoresFileName;
  const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (directory.isEmpty()) return ScoresFileName;
  return std::filesystem::path(directory.toStdU16String()) / ScoresFileName;
}

}  // namespace velmora

// Choosing the high-score file.
#include "shell/scores_location.h"

#include <QStandardPaths>
#include <system_error>

namespace velmora {

ScoresLocation findScoresFile(const std::optional<std::filesystem::path>& named) {
  if (named) return {*named, false};
  // A file where the program always kept it keeps working there.
  std::error_code error;
  if (std::filesystem::exists(ScoresFileName, error)) return {ScoresFileName, false};
  const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (directory.isEmpty()) return {ScoresFileName, false};
  return {std::filesystem::path(directory.toStdU16String()) / ScoresFileName, true};
}

}  // namespace velmora

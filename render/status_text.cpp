// The status line's texts.
#include "render/status_text.h"

#include <cstdio>

#include "base/level.h"

namespace velmora {

// Formats the score, alone or with the level's name, through fixed buffers into returned strings;
// every level other than Beginner is named Expert.
const char* levelName(std::int16_t level) {
  return level == LevelBeginner ? "Beginner" : "Expert";
}

std::string shortScoreText(std::int16_t score) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "You score : %d", static_cast<int>(score));
  return buffer;
}

std::string statusLine(std::int16_t score, std::int16_t level) {
  // Even a six-character score such as -32768 with the longer level name fits.
  char buffer[50];
  std::snprintf(buffer, sizeof buffer, "You score : %d                %s", static_cast<int>(score),
                levelName(level));
  return buffer;
}

}  // namespace velmora

// The last save of the high scores as the program ends.
#include "shell/exit_save.h"

#include <string>

#include "scores/high_scores.h"

namespace velmora {

bool saveBeforeExit(HighScores& highScores, int patienceMilliseconds, std::FILE* messages) {
  if (highScores.unsaved.empty()) return true;
  highScores.lockPatienceMilliseconds = patienceMilliseconds;
  std::string reason;
  if (saveHighScores(highScores, &reason)) return true;
  std::fprintf(messages, "velmora: the high score was not saved: %s\n", reason.c_str());
  std::fflush(messages);
  return false;
}

}  // namespace velmora

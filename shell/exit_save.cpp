// The last save of the high scores as the program ends, and the first, of what an earlier
// run kept, as it starts.
#include "shell/exit_save.h"

#include <string>

#include "scores/high_scores.h"
#include "scores/kept_entries.h"

namespace velmora {

bool saveBeforeExit(HighScores& highScores, int patienceMilliseconds, std::FILE* messages) {
  if (highScores.unsaved.empty() && !highScores.unfinished) return true;
  highScores.lockPatienceMilliseconds = patienceMilliseconds;
  std::string reason;
  if (saveHighScores(highScores, &reason)) return true;
  if (highScores.unsaved.empty()) {
    // The new table reads from the file; only its plain form is owed.
    std::fprintf(messages, "velmora: the high scores file was not finished: %s\n", reason.c_str());
  } else {
    std::string kept;
    if (keepUnsavedEntries(highScores, kept)) {
      std::fprintf(messages,
                   "velmora: the high score was not saved: %s; it is kept in %s and saved "
                   "at the next start\n",
                   reason.c_str(), highScores.keptFile.string().c_str());
    } else {
      std::fprintf(messages,
                   "velmora: the high score was not saved: %s; nor could it be kept for the "
                   "next start: %s\n",
                   reason.c_str(), kept.c_str());
    }
  }
  std::fflush(messages);
  return highScores.unsaved.empty();
}

void saveKeptEntries(HighScores& highScores) {
  takeKeptEntries(highScores);
  if (highScores.unsaved.empty()) return;
  // One try: the window does not wait; the next save or the one at exit carries them.
  const int patience = highScores.lockPatienceMilliseconds;
  highScores.lockPatienceMilliseconds = 0;
  saveHighScores(highScores);
  highScores.lockPatienceMilliseconds = patience;
}

}  // namespace velmora

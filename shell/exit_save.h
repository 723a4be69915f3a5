// The last save of the high scores as the program ends.
#pragma once

#include <cstdio>

namespace velmora {

class HighScores;

// Only a copy in the middle of its own save holds the lock, for a moment; the window is
// gone by then, and what this wait cannot save is kept for the next start.
inline constexpr int ExitSavePatienceMilliseconds = 2000;

// Entries still out of the scores file (the lock was busy, or a save failed), or a save
// left unfinished, get one more save, waiting up to `patienceMilliseconds` for the lock,
// since the window's timer that would try again ends with the program. When that fails
// too, the unsaved entries are kept in the player's own data directory (HighScores'
// keptFile) for the next start to save, and `messages` (standard error) says so, with the
// reason. True when nothing is left unsaved.
bool saveBeforeExit(HighScores& highScores, int patienceMilliseconds = ExitSavePatienceMilliseconds,
                    std::FILE* messages = stderr);

// At start, after the table is loaded: entries an earlier run kept for this scores file
// join the table and are saved into the file now, or by a later save of this run.
void saveKeptEntries(HighScores& highScores);

}  // namespace velmora

// The last save of the high scores as the program ends.
#pragma once

#include <cstdio>

namespace velmora {

class HighScores;

// Another copy may be saving; a copy that never lets go is given up on after this.
inline constexpr int ExitSavePatienceMilliseconds = 10000;

// Entries still out of the scores file (another copy's lock stood in the way, or a save
// failed) get one more save, waiting up to `patienceMilliseconds` for the lock, since the
// window's timer that would try again ends with the program. When that fails too,
// `messages` (standard error) says so with the reason. True when nothing is left unsaved.
bool saveBeforeExit(HighScores& highScores, int patienceMilliseconds = ExitSavePatienceMilliseconds,
                    std::FILE* messages = stderr);

}  // namespace velmora

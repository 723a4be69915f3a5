// Entries that had not reached the scores file when the program ended, kept in the
// player's own data directory until a later start carries them into it.
#pragma once

#include <filesystem>
#include <string>

#include "scores/high_scores.h"

namespace velmora {

// The kept file holds a line per entry: the scores file's absolute path, the level, the
// score and the name, the path and the name as hex digits of their bytes, so that any
// bytes fit.

// Keeps the unsaved entries of `highScores` in its keptFile, in place of any kept for its
// scores file before (they are among them). False with `error` set when they could not be.
bool keepUnsavedEntries(const HighScores& highScores, std::string& error);

// After loadHighScores: the entries kept for this scores file are put into the table and
// among the unsaved ones, so that the next save carries them; they stay kept until it has.
void takeKeptEntries(HighScores& highScores);

// Drops the entries kept for this scores file, once a save has carried them. False with
// `error` set when the kept file could not be changed.
bool forgetKeptEntries(const HighScores& highScores, std::string& error);

}  // namespace velmora

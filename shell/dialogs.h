// The four modal dialogs: About, Help, name entry and the top ten.
#pragma once

#include <cstdint>

class QWidget;

namespace velmora {

class HighScores;

enum class InfoDialog { About, Help };

// Each runs its dialog modally over `owner` and returns when OK (or Enter) ends it;
// Esc does nothing. A window-manager close ends it like OK. The caller repaints.
void runInfoDialog(QWidget* owner, InfoDialog which);
// Stores the field's text (at most 14 characters, as UTF-8) into the player name.
void runNameEntryDialog(QWidget* owner, HighScores& highScores);
void runTopTenDialog(QWidget* owner, const HighScores& highScores, std::int16_t level);

}  // namespace velmora

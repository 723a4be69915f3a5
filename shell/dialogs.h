// The four modal dialogs: About, Help, name entry and the top ten.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace velmora {

class HighScores;

enum class InfoDialog { About, Help };

// Each builds its dialog afresh, runs it modally over `owner` and returns when OK (a click
// or Enter) ends it; Esc does nothing, and a window-manager close ends it like OK. The
// dialog stands where its template puts it relative to the owner's client area (for a
// QMainWindow, its central widget). It is modal to the owner's window hierarchy: the owner
// and every window it owns take no input meanwhile; windows without an owner stay usable.
//
// None of them repaints the owner: the caller repaints the whole client area, status line
// included, once the call returns.
void runInfoDialog(QWidget* owner, InfoDialog which);
// Copies the field's text into the player name on every change and when the dialog ends,
// as UTF-8 through setPlayerName; OK without typing stores the starting "Anonimus".
// `toldFirst` is read to a screen reader with the dialog, before its greeting.
void runNameEntryDialog(QWidget* owner, HighScores& highScores, const std::string& toldFirst = {});
// Shows the ten places of `level`'s block as the table holds them now.
void runTopTenDialog(QWidget* owner, const HighScores& highScores, std::int16_t level);

}  // namespace velmora

// Telling a press's outcome, and a new game, from what the rules did.
#include "session/press_words.h"

#include "render/status_text.h"
#include "session/line_words.h"

namespace velmora {

namespace {

// Cells count from 0 in the rules and from 1 in the words: column 0, row 2 is told as "column 1,
// row 3".
std::string place(CellPosition cell) {
  return "column " + std::to_string(cell.column + 1) + ", row " + std::to_string(cell.row + 1);
}

std::string actionWords(const PressRecord& press) {
  switch (press.action) {
    case PressAction::Selected:
      return "Tile selected.";
    case PressAction::PutDown:
      return "Tile put down.";
    case PressAction::Moved:
      return "Tile moved.";
    case PressAction::Turned: {
      // An empty cell or a line of fewer than two points has no words, and the sentence then ends
      // without them.
      const std::string line = describeLine(press.turned);
      return line.empty() ? "Tile turned." : "Tile turned, " + line + ".";
    }
    case PressAction::NoTileToSelect:
      return "No tile to select.";
    case PressAction::CellTaken:
      return "Cell taken: the selected tile is at " + place(press.selected) + ".";
    case PressAction::NoTileToTurn:
      return "No tile to turn.";
    case PressAction::TurnWhileSelected:
      return "No turn while a tile is selected.";
    // Both give "", but describePress returns early only for OffBoard; after OtherButton it still
    // tells any deal, loop or full board.
    case PressAction::OffBoard:
    case PressAction::OtherButton:
      break;
  }
  return {};
}

std::string dealWords(const PressRecord& press) {
  if (press.dealtCount == 0) return {};
  std::string text = press.dealtCount == 1 ? "New tile dealt" : "New tiles dealt";
  // The flag drops the places of all the tiles dealt by this press, even when there are two.
  if (!press.dealtTileWentWithLoop) {
    for (std::uint8_t k = 0; k < press.dealtCount; ++k)
      text += (k == 0 ? " at " : " and ") + place(press.dealt[k]);
  }
  return text + ".";
}

}  // namespace

std::string describePress(const PressRecord& press) {
  if (press.action == PressAction::OffBoard) return {};
  std::string text = actionWords(press);
  auto add = [&text](const std::string& sentence) {
    // Empty sentences are skipped, so callers need no checks and no stray blank gets in.
    if (sentence.empty()) return;
    if (!text.empty()) text += ' ';
    text += sentence;
  };
  // Returning here leaves out a removed loop as well as the deals.
  if (press.boardFull) {
    add(describeGameOver(press.finishedScore) + " New game.");
    return text;
  }
  add(dealWords(press));
  if (press.loopRemoved) {
    add("Loop removed, " + std::to_string(press.loopPoints) + " points. Score " +
        std::to_string(press.scoreAfterLoop) + ".");
    if (press.selectionWentWithLoop) add("The selected tile went with it.");
  }
  return text;
}

std::string describeGameOver(std::int16_t score) {
  return "Board full. Game over with score " + std::to_string(score) + ".";
}

std::string withoutGameOver(const std::string& words, std::int16_t score) {
  // The sentence is built anew to be found, so `score` must be the one the press told; with
  // another the words come back unchanged. The blank after it goes too, leaving single blanks
  // between the remaining sentences.
  const std::string told = describeGameOver(score) + " ";
  const std::size_t at = words.find(told);
  if (at == std::string::npos) return words;
  return words.substr(0, at) + words.substr(at + told.size());
}

std::string describeNewGame(std::int16_t level) {
  return std::string("New game, ") + levelName(level) + ".";
}

}  // namespace velmora

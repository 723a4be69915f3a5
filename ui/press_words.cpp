// Telling a press's outcome from the rules' state before and after it.
#include "ui/press_words.h"

#include <vector>

#include "ui/cell_description.h"

namespace velmora {

namespace {

std::string place(CellPosition cell) {
  return "column " + std::to_string(cell.column + 1) + ", row " + std::to_string(cell.row + 1);
}

bool holdsTile(const RulesState& state, CellPosition cell) {
  return state.board[cell.column][cell.row].state != CellEmpty;
}

int dealtSoFar(const RulesState& state) {
  int total = 0;
  for (std::int16_t count : state.kindCounts)
    total += count;
  return total;
}

// What the press itself did to its cell, before any dealing or loop.
struct Action {
  std::string words;
  bool moved = false;
  // A tile stays selected after the press, unless a loop takes it.
  bool keepsSelection = false;
};

Action action(const RulesState& before, const RulesState& after, std::uint8_t button,
              CellPosition cell) {
  const Selection& selection = before.selection;
  const bool onTile = holdsTile(before, cell);
  const bool selecting = selection.flag != 0;
  if (button == 0) {
    if (!selecting)
      return onTile ? Action{"Tile selected.", false, true} : Action{"No tile to select."};
    if (!onTile) return {"Tile moved.", true, false};
    if (selection.column == cell.column && selection.row == cell.row) return {"Tile put down."};
    return {"Cell taken: the selected tile is at " + place({selection.column, selection.row}) + ".",
            false, true};
  }
  if (button != 1) return {{}, false, selecting};
  if (!onTile) return {"No tile to turn.", false, selecting};
  if (selecting) return {"No turn while a tile is selected.", false, true};
  const std::string line = describeLine(after.board[cell.column][cell.row]);
  return {line.empty() ? "Tile turned." : "Tile turned, " + line + "."};
}

std::string deals(const RulesState& before, const RulesState& after, CellPosition target,
                  bool moved) {
  const int count = dealtSoFar(after) - dealtSoFar(before);
  if (count <= 0) return {};
  // The dealt tiles are the cells that were free and hold a tile now, but for the cell the
  // moved tile went to; a tile dealt by a turn can go again with the loop it closed.
  std::vector<CellPosition> places;
  for (std::int16_t column = 0; column < BoardColumns; ++column) {
    for (std::int16_t row = 0; row < BoardRows; ++row) {
      const CellPosition cell{column, row};
      if (moved && column == target.column && row == target.row) continue;
      if (!holdsTile(before, cell) && holdsTile(after, cell)) places.push_back(cell);
    }
  }
  std::string text = count == 1 ? "New tile dealt" : "New tiles dealt";
  if (static_cast<int>(places.size()) == count) {
    for (std::size_t k = 0; k < places.size(); ++k)
      text += (k == 0 ? " at " : " and ") + place(places[k]);
  }
  return text + ".";
}

}  // namespace

std::string describePress(const RulesState& before, const RulesState& after, std::uint8_t button,
                          std::int16_t x, std::int16_t y) {
  const CellPosition cell = pixelToCell(x, y);
  if (!isOnBoard(cell)) return {};
  const Action done = action(before, after, button, cell);
  std::string text = done.words;
  auto add = [&text](const std::string& sentence) {
    if (sentence.empty()) return;
    if (!text.empty()) text += ' ';
    text += sentence;
  };

  // A new game deals afresh and counts its kinds from zero: the count falls. The board
  // that filled up held no loop, so the game ended with the score it had.
  if (dealtSoFar(after) < dealtSoFar(before)) {
    add(describeGameOver(before.score) + " New game.");
    return text;
  }
  add(deals(before, after, cell, done.moved));
  if (after.score != before.score) {
    // 16-bit on purpose: the score wraps at 32767, and the points are the difference.
    const auto points = static_cast<std::uint16_t>(after.score - before.score);
    add("Loop removed, " + std::to_string(points) + " points. Score " +
        std::to_string(after.score) + ".");
    if (done.keepsSelection && after.selection.flag == 0) add("The selected tile went with it.");
  }
  return text;
}

std::string describeGameOver(std::int16_t score) {
  return "Board full. Game over with score " + std::to_string(score) + ".";
}

std::string withoutGameOver(const std::string& words, std::int16_t score) {
  const std::string told = describeGameOver(score) + " ";
  const std::size_t at = words.find(told);
  if (at == std::string::npos) return words;
  return words.substr(0, at) + words.substr(at + told.size());
}

}  // namespace velmora

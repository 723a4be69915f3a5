// Writing the final state as JSON, one board column and one table entry a line.
#include "tools/state_json.h"

#include <algorithm>

#include "base/json_string.h"
#include "game/game.h"
#include "render/picture.h"
#include "scores/high_scores.h"

namespace velmora {

namespace {

// Lays the end state out as one JSON object, appended piece by piece to a single string.
// formatStateJson fixes the order of the keys, leaving number lists to appendNumbers and board
// cells to appendCell, which uses appendNumbers in turn for its points. Commas are placed by
// position in each list, since JSON allows none after the last item.
template <typename Values>
void appendNumbers(std::string& out, const Values& values, std::size_t count) {
  out += '[';
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(values[i]);
  }
  out += ']';
}

// The count is forced into the array's range before it is used: -1 gives "points": [], and a count
// above the array's size stops at its end.
void appendCell(std::string& out, const Cell& cell) {
  // Only the first pointCount points mean anything; the rest are leftovers of the record.
  const std::size_t count =
      cell.pointCount < 0 ? 0 : std::min<std::size_t>(cell.pointCount, cell.points.size());
  out += "{\"state\": " + std::to_string(cell.state) + ", \"points\": ";
  appendNumbers(out, cell.points, count);
  out += '}';
}

}  // namespace

std::string formatStateJson(const Game& game, const HighScores& highScores,
                            const std::vector<std::int16_t>& finishedGames) {
  std::string out = "{\"board\": [\n";
  // Columns are the outer list, so a reader finds a cell as board[column][row], the same order as
  // in the game.
  for (int column = 0; column < BoardColumns; ++column) {
    out += "  [";
    for (int row = 0; row < BoardRows; ++row) {
      if (row > 0) out += ", ";
      appendCell(out, game.board[column][row]);
    }
    out += column + 1 < BoardColumns ? "],\n" : "]\n";
  }
  out += " ],\n";
  out += " \"Score\": " + std::to_string(game.score) + ",\n";
  out += " \"Level\": " + std::to_string(game.level) + ",\n";
  out += " \"Selection\": {\"flag\": " + std::to_string(game.selection.flag) +
         ", \"column\": " + std::to_string(game.selection.column) +
         ", \"row\": " + std::to_string(game.selection.row) + "},\n";
  out += " \"KindCounts\": ";
  appendNumbers(out, game.kindCounts, game.kindCounts.size());
  out += ",\n \"spawnTurns\": " + std::to_string(game.spawnTurns) + ",\n";
  out += " \"LineColour\": " + std::to_string(game.picture.lineColour) + ",\n";
  out += " \"finishedGames\": ";
  appendNumbers(out, finishedGames, finishedGames.size());
  out += ",\n \"HighScoreTable\": [\n";
  const HighScoreTable& table = highScores.table;
  for (int entry = 0; entry < HighScoreEntries; ++entry) {
    out += "  {\"name\": " + jsonString(entryName(table, entry)) +
           ", \"score\": " + std::to_string(table.scores[entry]) + "}";
    out += entry + 1 < HighScoreEntries ? ",\n" : "\n";
  }
  out += " ],\n";
  // The brace closes the object opened together with "board", so a new key has to go in before
  // this line.
  out += " \"PlayerName\": " + jsonString(playerNameText(highScores)) + "}\n";
  return out;
}

}  // namespace velmora

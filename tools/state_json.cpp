// Writing the final state as JSON, one board column and one table entry a line.
#include "tools/state_json.h"

#include <algorithm>

#include "base/hex.h"
#include "base/utf8.h"
#include "game/game.h"
#include "render/picture.h"
#include "scores/high_scores.h"

namespace velmora {

namespace {

void appendUnicodeEscape(std::string& out, unsigned char c) {
  out += "\\u00";
  out += lowerHexDigit(c >> 4);
  out += lowerHexDigit(c);
}

template <typename Values>
void appendNumbers(std::string& out, const Values& values, std::size_t count) {
  out += '[';
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(values[i]);
  }
  out += ']';
}

void appendCell(std::string& out, const Cell& cell) {
  // Only the first pointCount points mean anything; the rest are leftovers of the record.
  const std::size_t count =
      cell.pointCount < 0 ? 0 : std::min<std::size_t>(cell.pointCount, cell.points.size());
  out += "{\"state\": " + std::to_string(cell.state) + ", \"points\": ";
  appendNumbers(out, cell.points, count);
  out += '}';
}

}  // namespace

std::string jsonString(std::string_view bytes) {
  std::string out = "\"";
  while (!bytes.empty()) {
    const auto c = static_cast<unsigned char>(bytes.front());
    if (c >= 0x80) {
      const std::size_t length = utf8SequenceLength(bytes, 0);
      if (length == 0) {
        appendUnicodeEscape(out, c);
        bytes.remove_prefix(1);
      } else {
        out += bytes.substr(0, length);
        bytes.remove_prefix(length);
      }
      continue;
    }
    bytes.remove_prefix(1);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          appendUnicodeEscape(out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string formatStateJson(const Game& game, const HighScores& highScores,
                            const std::vector<std::int16_t>& finishedGames) {
  std::string out = "{\"board\": [\n";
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
  out += " \"PlayerName\": " + jsonString(playerNameText(highScores)) + "}\n";
  return out;
}

}  // namespace velmora

// The replay's final state as JSON: board, rules' counters, finished games and the table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct Game;
class HighScores;

// A JSON string literal for bytes meant as UTF-8; a byte that is not part of a valid
// UTF-8 sequence is written as \u00XX so that no name can break the file.
std::string jsonString(std::string_view bytes);

std::string formatStateJson(const Game& game, const HighScores& highScores,
                            const std::vector<std::int16_t>& finishedGames);

}  // namespace velmora

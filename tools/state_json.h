// The replay's final state as JSON: board, rules' counters, finished games and the table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct Game;
class HighScores;

std::string formatStateJson(const Game& game, const HighScores& highScores,
                            const std::vector<std::int16_t>& finishedGames);

}  // namespace velmora

// Ending one game and starting the next: empty board, reseed, six deals, top-ten offer.
#include <chrono>

#include "game/game.h"
#include "render/cells.h"
#include "scores/high_scores.h"

namespace velmora {

std::uint16_t realClockMillisecond() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000;
  return static_cast<std::uint16_t>(ms < 0 ? ms + 1000 : ms);
}

void newGame(Game& game) {
  for (int column = 0; column < BoardColumns; ++column) {
    for (int row = 0; row < BoardRows; ++row) {
      const PixelPosition at =
          cellToPixel(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
      drawCell(game.picture, at.x, at.y, TileCatalogue[0]);
      game.board[column][row] = TileCatalogue[0];
    }
  }
  // The selection's column and row are left as they were.
  game.selection.flag = 0;
  game.random.randomSeed(game.clock());
  for (auto& column : game.loopMarks)
    column.fill(0);
  game.kindCounts.fill(0);
  for (int deal = 0; deal < OpeningDeals; ++deal)
    dealTile(game);

  // The finished game's score is offered after the new tiles are dealt, so the dialogs
  // run over the new board while the old score still shows.
  if (qualifiesForTopTen(game.highScores, game.score, game.level)) {
    if (game.dialogs != nullptr) game.dialogs->askPlayerName();
    insertHighScore(game.highScores, game.score, game.level);
    if (game.dialogs != nullptr) game.dialogs->showTopTen();
  }
  game.score = 0;
}

}  // namespace velmora

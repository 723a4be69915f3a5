// velmora-replay: plays a script of presses and commands on the core, without a display.
#include <cstdio>

#include "game/game.h"
#include "render/cells.h"
#include "render/picture.h"
#include "scores/high_scores.h"

int main() {
  velmora::Picture picture;
  velmora::HighScores scores;
  velmora::loadHighScores(scores, {});
  velmora::Game game(picture, scores);
  game.clock = [] { return std::uint16_t{1}; };
  velmora::createImage(picture, 320, 320);
  velmora::newGame(game);
  velmora::buildPalette(picture);
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 9; ++r)
      if (game.board[c][r].state)
        std::printf("%d %d: %d %d %d %d %d %d\n", c, r, game.board[c][r].pointCount,
                    game.board[c][r].points[0], game.board[c][r].points[1],
                    game.board[c][r].points[2], game.board[c][r].points[3],
                    game.board[c][r].points[4]);
}

// The page's dialogs: HTML dialogs the game waits for, through Asyncify.
#pragma once

#include "game/game.h"
#include "scores/high_scores.h"

namespace velmora {

// The dialogs' font, which the page carries: its 10 points make 8 pixels of average letter
// width and 15 of height, the desktop dialogs' base units. Stated rather than measured:
// browsers would round the font's height each their own way.
inline constexpr int DialogFontAverageWidth = 8;
inline constexpr int DialogFontHeight = 15;

// About (0) or Help (1); returns when its OK is pressed.
void askInfoDialog(int which);

// Asked from inside newGame: the name-entry dialog, then the level's top ten.
class PageDialogs : public TopTenDialogs {
 public:
  PageDialogs(const Game& game, HighScores& highScores) : game_(game), highScores_(highScores) {}
  void askPlayerName() override;
  void showTopTen() override;

 private:
  const Game& game_;
  HighScores& highScores_;
};

}  // namespace velmora

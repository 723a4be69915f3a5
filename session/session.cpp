// The program's commands, carried out once here for every front end.
#include "session/session.h"

#include <utility>

#include "render/cells.h"
#include "render/status_text.h"

namespace velmora {

static_assert(BeginnerBlockLevel == LevelBeginner, "the table's first block is Beginner's");

Session::Session() : game_(picture_, highScores_) {}

void Session::start(const std::filesystem::path& scoresFile) {
  loadHighScores(highScores_, scoresFile);
  createImage(picture_, ImageWidth, ImageHeight);
  newGame(game_);
  buildPalette(picture_);
}

void Session::press(std::uint8_t button, std::int16_t x, std::int16_t y) {
  handleClick(game_, button, x, y);
}

void Session::resume(const RulesState& rules) {
  game_.rules() = rules;
  redrawBoard(picture_, game_.board);
  const Selection& selection = game_.selection;
  if (selection.flag != 0) {
    // The selected look is drawn over the tile, as the press that selected it drew it.
    Cell shown = game_.board[selection.column][selection.row];
    shown.state = CellSelected;
    const PixelPosition at = cellToPixel(selection.column, selection.row);
    drawCell(picture_, at.x, at.y, shown);
  }
}

void Session::restart() {
  newGame(game_);
}

void Session::chooseLevel(std::int16_t level) {
  game_.level = level;
  newGame(game_);
}

void Session::toggleColors() {
  picture_.lineColour = picture_.lineColour == LineColourOn ? LineColourOff : LineColourOn;
  redrawBoard(picture_, game_.board);
}

std::string Session::statusLine() const {
  return velmora::statusLine(game_.score, game_.level);
}

std::string Session::shortStatusText() const {
  return shortScoreText(game_.score);
}

PictureRegion Session::takeDirtyRegion() {
  return std::exchange(picture_.dirty, PictureRegion{});
}

}  // namespace velmora

// The program's commands, carried out once here for every front end.
#include "session/session.h"

#include <utility>

#include "render/cells.h"
#include "render/status_text.h"
#include "session/press_words.h"

namespace velmora {

namespace {

// The mark of the entry with command id `id`; null for entries without one.
template <typename Marks>
auto* markOf(Marks& marks, std::uint16_t id) {
  switch (id) {
    case CMD_COLORS:
      return &marks.colors;
    case CMD_BEGINNER:
      return &marks.beginner;
    case CMD_EXPERT:
      return &marks.expert;
    case CMD_STATISTIC:
      return &marks.statistic;
    default:
      return static_cast<decltype(&marks.colors)>(nullptr);
  }
}

}  // namespace

Session::Session() : game_(picture_, highScores_) {}

void Session::start(const std::filesystem::path& scoresFile) {
  loadHighScores(highScores_, scoresFile);
  createImage(picture_, ImageWidth, ImageHeight);
  newGame(game_);
  buildPalette(picture_);
}

SessionUpdate Session::press(std::uint8_t button, std::int16_t x, std::int16_t y) {
  const PressRecord pressed = handleClick(game_, button, x, y);
  shortStatus_ = false;
  SessionUpdate update = finish(Repaint::ViewAndStatistics, FrontEndRequest::None);
  update.press = pressed;
  if (announcing_) update.announcement = describePress(pressed);
  return update;
}

SessionUpdate Session::command(std::uint16_t id) {
  Repaint repaint = Repaint::Nothing;
  FrontEndRequest request = FrontEndRequest::None;
  std::string announcement;
  switch (id) {
    // The dialogs end with the whole view repainted, the full status line with it.
    case CMD_ABOUT:
      request = FrontEndRequest::ShowAbout;
      shortStatus_ = false;
      break;
    case CMD_HELP:
      request = FrontEndRequest::ShowHelp;
      shortStatus_ = false;
      break;
    case CMD_TENTOP:
      request = FrontEndRequest::ShowTopTen;
      shortStatus_ = false;
      break;
    case CMD_COLORS:
      // On purpose: the redrawn picture comes with the score only, the level name
      // returns with the next press, repaint or command.
      toggleMark(CMD_COLORS);
      toggleColors();
      shortStatus_ = true;
      repaint = Repaint::View;
      break;
    case CMD_RESTART:
      // Cleared first: the new game's dialogs show over the full status line.
      shortStatus_ = false;
      restart();
      repaint = Repaint::ViewAndStatistics;
      if (announcing_) announcement = describeNewGame(game_.level);
      break;
    case CMD_EXIT:
      request = FrontEndRequest::Exit;
      break;
    case CMD_BEGINNER:
    case CMD_EXPERT:
      // Old level's mark first, then the new one's: choosing the level in force flips
      // the same mark twice. The level is set before the score is offered.
      toggleMark(commandOfLevel(game_.level));
      toggleMark(id);
      shortStatus_ = false;
      chooseLevel(*levelOfCommand(id));
      repaint = Repaint::ViewAndStatistics;
      if (announcing_) announcement = describeNewGame(game_.level);
      break;
    case CMD_STATISTIC:
      // The mark alone decides. A window closed by its own close box leaves the mark on,
      // so the next Statistic only clears it and the one after opens the window again.
      marks_.statistic = !marks_.statistic;
      request =
          marks_.statistic ? FrontEndRequest::OpenStatistics : FrontEndRequest::CloseStatistics;
      break;
    default:
      break;
  }
  SessionUpdate update = finish(repaint, request);
  update.announcement = std::move(announcement);
  return update;
}

SessionUpdate Session::viewRepainted() {
  shortStatus_ = false;
  return finish(Repaint::Nothing, FrontEndRequest::None);
}

SessionUpdate Session::resume(const KeptGame& kept) {
  const RulesState& rules = kept.rules;
  game_.rules() = rules;
  marks_.beginner = rules.level == LevelBeginner;
  marks_.expert = rules.level == LevelExpert;
  marks_.colors = kept.colorsOn;
  picture_.lineColour = kept.colorsOn ? LineColourOn : LineColourOff;
  shortStatus_ = false;
  redrawBoard(picture_, game_.board);
  const Selection& selection = game_.selection;
  if (selection.flag != 0) {
    // The selected look is drawn over the tile, as the press that selected it drew it.
    Cell shown = game_.board[selection.column][selection.row];
    shown.state = CellSelected;
    const PixelPosition at = cellToPixel(selection.column, selection.row);
    drawCell(picture_, at.x, at.y, shown);
  }
  return finish(Repaint::ViewAndStatistics, FrontEndRequest::None);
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

void Session::toggleMark(std::uint16_t id) {
  if (bool* mark = markOf(marks_, id)) *mark = !*mark;
}

SessionUpdate Session::finish(Repaint repaint, FrontEndRequest request) {
  SessionUpdate update;
  update.repaint = repaint;
  update.picture = picture_.dirty;
  update.request = request;
  const std::string& status = statusText();
  if (status != reportedStatus_) {
    update.status = status;
    reportedStatus_ = status;
  }
  update.marks = marks_;
  update.marksChanged = marks_ != reportedMarks_;
  reportedMarks_ = marks_;
  update.counts = game_.kindCounts;
  update.countsChanged = game_.kindCounts != reportedCounts_;
  reportedCounts_ = game_.kindCounts;
  return update;
}

const std::string& Session::statusText() const {
  return shortStatus_ ? shortStatusText() : statusLine();
}

const std::string& Session::statusLine() const {
  if (!line_.valid || line_.score != game_.score || line_.level != game_.level)
    line_ = {game_.score, game_.level, true, velmora::statusLine(game_.score, game_.level)};
  return line_.text;
}

const std::string& Session::shortStatusText() const {
  if (!short_.valid || short_.score != game_.score)
    short_ = {game_.score, 0, true, shortScoreText(game_.score)};
  return short_.text;
}

PictureRegion Session::takeDirtyRegion() {
  return std::exchange(picture_.dirty, PictureRegion{});
}

bool CheckMarks::of(std::uint16_t id) const {
  const bool* mark = markOf(*this, id);
  return mark != nullptr && *mark;
}

}  // namespace velmora

// The page's game: start-up, presses and commands over the core, exported to the page's script.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/game.h"
#include "render/cells.h"
#include "render/icon.h"
#include "render/picture.h"
#include "render/status_text.h"
#include "scores/high_scores.h"
#include "shell/commands.h"
#include "shell/statistics_drawing.h"
#include "web/web_dialogs.h"
#include "web/web_text.h"

namespace velmora {
namespace {

// The scores file lives in the browser's IndexedDB, mounted here by the page's script.
constexpr const char* ScoresFile = "/data/velmora.dat";
constexpr const char* UploadFile = "/tmp/uploaded.dat";

struct WebGame {
  Picture picture;
  HighScores highScores;
  Game game{picture, highScores};
  PageDialogs dialogs{game, highScores};
  // The check marks of the menu, flipped by the commands like the desktop's.
  bool colorsMark = true;
  bool beginnerMark = true;
  bool expertMark = false;
  bool statisticMark = false;
  // After Colors the status band shows the short text until the next paint or press.
  bool shortStatus = false;
  int frozenClock = -1;
  // The picture as last handed to the page, and the RGBA bytes it was shown with.
  OffscreenImage shown{};
  bool shownValid = false;
  std::uint32_t rgba[ImageWidth * ImageHeight] = {};
  // What changed at the last velmora_picture: x0, y0, x1, y1 (exclusive); empty when x0 == x1.
  std::int32_t dirty[4] = {};
  std::string text;
  std::string status;
  std::int32_t statusVersion = 0;
};

WebGame* page = nullptr;

void toggle(bool& mark) {
  mark = !mark;
}

bool& levelMark(std::int16_t level) {
  return level == LevelBeginner ? page->beginnerMark : page->expertMark;
}

}  // namespace
}  // namespace velmora

using namespace velmora;

extern "C" {

// Start-up in the program's order: load the table, make the picture, new game, palette.
// `clockMillisecond` 0..999 freezes the clock (the tests' replays); -1 reads the real one.
EMSCRIPTEN_KEEPALIVE void velmora_start(int clockMillisecond) {
  page = new WebGame;
  page->frozenClock = clockMillisecond;
  if (clockMillisecond >= 0 && clockMillisecond <= 999) {
    page->game.clock = [] { return static_cast<std::uint16_t>(page->frozenClock); };
  }
  page->game.dialogs = &page->dialogs;
  loadHighScores(page->highScores, ScoresFile);
  createImage(page->picture, ImageWidth, ImageHeight);
  newGame(page->game);
  buildPalette(page->picture);
}

EMSCRIPTEN_KEEPALIVE void velmora_set_clock(int clockMillisecond) {
  if (clockMillisecond >= 0 && clockMillisecond <= 999) page->frozenClock = clockMillisecond;
}

// A press of the left (0) or right (1) button at picture pixel (x, y). It may pause in
// the name-entry dialog when the board fills up.
EMSCRIPTEN_KEEPALIVE void velmora_press(int button, int x, int y) {
  if (button != 0 && button != 1) return;
  if (x < 0 || y < 0 || x >= ImageWidth || y >= ImageHeight) return;
  handleClick(page->game, static_cast<std::uint8_t>(button), static_cast<std::int16_t>(x),
              static_cast<std::int16_t>(y));
  page->shortStatus = false;
}

// One menu command; About, Help and Ten top pause in their dialogs, and so can the commands
// that start a new game. Statistic and Exit belong to the page and only flip their state here.
EMSCRIPTEN_KEEPALIVE void velmora_command(int id) {
  switch (id) {
    case CMD_ABOUT:
      askInfoDialog(0);
      page->shortStatus = false;
      break;
    case CMD_HELP:
      askInfoDialog(1);
      page->shortStatus = false;
      break;
    case CMD_TENTOP:
      page->dialogs.showTopTen();
      page->shortStatus = false;
      break;
    case CMD_COLORS:
      toggle(page->colorsMark);
      page->picture.lineColour = page->picture.lineColour == 50 ? 0 : 50;
      redrawBoard(page->picture, page->game.board);
      page->shortStatus = true;
      break;
    case CMD_RESTART:
      newGame(page->game);
      page->shortStatus = false;
      break;
    // The old level's mark is flipped first, then the new one's; the level is set before
    // the new game, so the abandoned score meets the new level's table.
    case CMD_BEGINNER:
    case CMD_EXPERT:
      toggle(levelMark(page->game.level));
      toggle(levelMark(static_cast<std::int16_t>(id)));
      page->game.level = static_cast<std::int16_t>(id);
      newGame(page->game);
      page->shortStatus = false;
      break;
    case CMD_STATISTIC:
      toggle(page->statisticMark);
      break;
    default:
      break;
  }
}

// The page repainted (shown again, resized): the full status line comes back.
EMSCRIPTEN_KEEPALIVE void velmora_painted() {
  page->shortStatus = false;
}

// Bit n set when the entry with command id n carries a check mark.
EMSCRIPTEN_KEEPALIVE int velmora_marks() {
  return (page->colorsMark ? 1 << CMD_COLORS : 0) | (page->beginnerMark ? 1 << CMD_BEGINNER : 0) |
         (page->expertMark ? 1 << CMD_EXPERT : 0) | (page->statisticMark ? 1 << CMD_STATISTIC : 0);
}

// The picture as 320 x 320 RGBA bytes, top row first, through the displayed colour table.
// Only the pixels that changed since the last call are converted; velmora_dirty tells
// which rectangle that was, so the page repaints no more than that.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* velmora_picture() {
  std::uint32_t colours[256];
  for (int v = 0; v < 256; ++v) {
    const std::uint32_t rgb = displayColour(page->picture.palette, static_cast<std::uint8_t>(v));
    // Little-endian memory order R, G, B, A.
    colours[v] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  }
  const OffscreenImage& image = page->picture.image;
  int x0 = ImageWidth, y0 = ImageHeight, x1 = 0, y1 = 0;
  for (int y = 0; y < ImageHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(ImageHeight - 1 - y) * HalfWidth;
    for (int half = 0; half < 2; ++half) {
      const std::uint8_t* now = (half == 0 ? image.left : image.right).data() + row;
      std::uint8_t* was = (half == 0 ? page->shown.left : page->shown.right).data() + row;
      // Eight pixels at a time: a press changes a few cells, so most words are equal.
      for (int word = 0; word < HalfWidth / 8; ++word) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, now + word * 8, 8);
        std::memcpy(&b, was + word * 8, 8);
        if (page->shownValid && a == b) continue;
        const int base = half * HalfWidth + word * 8;
        std::uint32_t* out = page->rgba + static_cast<std::size_t>(y) * ImageWidth + base;
        for (int k = 0; k < 8; ++k)
          out[k] = colours[now[word * 8 + k]];
        std::memcpy(was + word * 8, &a, 8);
        x0 = std::min(x0, base);
        x1 = std::max(x1, base + 8);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y + 1);
      }
    }
  }
  page->shownValid = true;
  if (x1 <= x0) x0 = x1 = y0 = y1 = 0;
  page->dirty[0] = x0;
  page->dirty[1] = y0;
  page->dirty[2] = x1;
  page->dirty[3] = y1;
  return page->rgba;
}

EMSCRIPTEN_KEEPALIVE const std::int32_t* velmora_dirty() {
  return page->dirty;
}

// Changes whenever the status text does, so the page reads the text only then.
EMSCRIPTEN_KEEPALIVE int velmora_status_version() {
  std::string now = page->shortStatus ? shortScoreText(page->game.score)
                                      : statusLine(page->game.score, page->game.level);
  if (now != page->status) {
    page->status = std::move(now);
    ++page->statusVersion;
  }
  return page->statusVersion;
}

EMSCRIPTEN_KEEPALIVE const char* velmora_status() {
  velmora_status_version();
  return page->status.c_str();
}

// The statistics window's figures as JSON: [{text:[x,y,"…"], box:[l,t,size], lines:[[…]]}].
EMSCRIPTEN_KEEPALIVE const char* velmora_statistics() {
  std::string out = "[";
  for (const StatisticsKindFigures& kind : statisticsFigures(page->game.kindCounts)) {
    if (out.size() > 1) out += ',';
    out += "{\"text\":[" + std::to_string(kind.count.x) + "," + std::to_string(kind.count.y) + "," +
           jsonString(kind.count.text) + "],\"box\":[" + std::to_string(kind.box.left) + "," +
           std::to_string(kind.box.top) + "," + std::to_string(kind.box.size) + "],\"lines\":[";
    bool first = true;
    for (const StatisticsLine& line : kind.lines) {
      if (!first) out += ',';
      first = false;
      out += "[" + std::to_string(line.x0) + "," + std::to_string(line.y0) + "," +
             std::to_string(line.x1) + "," + std::to_string(line.y1) + "]";
    }
    out += "]}";
  }
  out += "]";
  page->text = out;
  return page->text.c_str();
}

// The table as the data file holds it, for a download.
EMSCRIPTEN_KEEPALIVE const char* velmora_scores_file() {
  page->text = formatHighScores(page->highScores.table);
  return page->text.c_str();
}

// A file the player chose, already written to UploadFile by the page: read by the same
// loader as at start-up, then taken as the table and saved. 1 when it was taken.
EMSCRIPTEN_KEEPALIVE int velmora_load_scores() {
  HighScores loaded;
  loadHighScores(loaded, UploadFile);
  std::remove(UploadFile);
  if (!loaded.saveAllowed) return 0;
  page->highScores.table = loaded.table;
  // The chosen table replaces the stored one, also when the stored one could not be read.
  page->highScores.saveAllowed = true;
  saveHighScores(page->highScores);
  return 1;
}

}  // extern "C"

extern "C" {

// The program's icon as 32 x 32 RGBA bytes, for the page's icon.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* velmora_icon() {
  static std::uint32_t rgba[IconSize * IconSize];
  const auto pixels = iconPixels();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t rgb = pixels[i];
    rgba[i] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  }
  return rgba;
}

EMSCRIPTEN_KEEPALIVE const char* velmora_menu() {
  page->text = menuJson();
  return page->text.c_str();
}

// The templates "ABOUT" (0), "HELP" (1), "EXMPDLG" (2) and "TENTOP" (3); null otherwise.
// Numbers rather than names: the page calls this while the game waits in a dialog, when
// no call may pass through the runtime's argument conversion.
EMSCRIPTEN_KEEPALIVE const char* velmora_dialog(int which) {
  static constexpr const char* Names[] = {"ABOUT", "HELP", "EXMPDLG", "TENTOP"};
  page->text = which >= 0 && which < 4 ? dialogJson(Names[which]) : "null";
  return page->text.c_str();
}

}  // extern "C"

// The page's game: start-up, presses and commands over the session, exported to the page's script.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "game/game_number.h"
#include "render/icon.h"
#include "session/commands.h"
#include "session/kept_game.h"
#include "session/session.h"
#include "ui/cell_description.h"
#include "ui/keyboard_cursor.h"
#include "web/web_changes.h"
#include "web/web_dialogs.h"
#include "web/web_files.h"
#include "web/web_picture.h"
#include "web/web_text.h"

namespace velmora {
namespace {

struct WebGame {
  Session session;
  PageDialogs dialogs{session.game(), session.highScores()};
  int frozenClock = -1;
  PagePicture shown;
  // The keyboard's cell cursor; the page draws it on a layer of its own over the picture.
  KeyboardCursor cursor;
  // What the events changed since the page last asked.
  PageChanges changes;
  std::string text;
};

WebGame* page = nullptr;

// How many of the table's entries `text` gives: read over two tables that differ in every
// entry, an entry the text reaches comes out the same in both.
int entriesGiven(const std::string& text) {
  HighScoreTable first;
  HighScoreTable second;
  for (std::size_t i = 0; i < first.scores.size(); ++i) {
    first.scores[i] = 1;
    second.scores[i] = 2;
    first.names[i][0] = '\x01';
    second.names[i][0] = '\x02';
  }
  parseHighScores(text, first);
  parseHighScores(text, second);
  int given = 0;
  for (std::size_t i = 0; i < first.scores.size(); ++i) {
    given += first.scores[i] == second.scores[i] && first.names[i] == second.names[i];
  }
  return given;
}

std::string fileText(const char* path) {
  std::string text;
  if (std::FILE* in = std::fopen(path, "rb")) {
    char buffer[4096];
    for (std::size_t got;
         (got = std::fread(buffer, 1, sizeof buffer, in)) > 0 && text.size() < (1u << 20);) {
      text.append(buffer, got);
    }
    std::fclose(in);
  }
  return text;
}

}  // namespace
}  // namespace velmora

using namespace velmora;

extern "C" {

// Start-up in the program's order: load the table, make the picture, new game, palette.
// `clockMillisecond` 0..999 freezes the clock (the tests' replays); -1 reads the real one.
// Called again after Exit, it starts the program afresh.
EMSCRIPTEN_KEEPALIVE void velmora_start(int clockMillisecond) {
  delete page;
  page = new WebGame;
  page->frozenClock = clockMillisecond;
  if (clockMillisecond >= 0 && clockMillisecond <= LastGameNumber) {
    page->session.setClock([] { return static_cast<std::uint16_t>(page->frozenClock); });
  }
  page->session.setDialogs(&page->dialogs);
  page->session.start(scoresFilePath());
}

// The game under way and the Colors choice as a short text, for the page to keep across
// a reload.
EMSCRIPTEN_KEEPALIVE const char* velmora_saved_game() {
  page->text = encodeKeptGame({page->session.game().rules(), page->session.colorsOn()});
  return page->text.c_str();
}

// Puts back a game the page kept, in place of the one just started, in its colours; the
// level's and Colors' marks follow it. 0, and the started game stays, when the text is
// damaged or of another version.
EMSCRIPTEN_KEEPALIVE int velmora_resume(const char* text) {
  const std::optional<KeptGame> kept = decodeKeptGame(text);
  if (!kept) return 0;
  page->session.resume(*kept);
  return 1;
}

EMSCRIPTEN_KEEPALIVE void velmora_set_clock(int clockMillisecond) {
  if (clockMillisecond >= 0 && clockMillisecond <= LastGameNumber)
    page->frozenClock = clockMillisecond;
}

// A press of the left (0) or right (1) button at picture pixel (x, y). It may pause in
// the name-entry dialog when the board fills up.
EMSCRIPTEN_KEEPALIVE void velmora_press(int button, int x, int y) {
  if (button != 0 && button != 1) return;
  if (x < 0 || y < 0 || x >= ImageWidth || y >= ImageHeight) return;
  page->changes.add(page->session.press(static_cast<std::uint8_t>(button),
                                        static_cast<std::int16_t>(x),
                                        static_cast<std::int16_t>(y)));
}

// One board key, a BoardKey number: the cursor moves, or shows, or presses the left or
// right button on its cell's middle pixel exactly as velmora_press would, and so may pause
// in the name-entry dialog too.
EMSCRIPTEN_KEEPALIVE void velmora_key(int key) {
  if (key < static_cast<int>(BoardKey::Left) || key > static_cast<int>(BoardKey::RightPress))
    return;
  const std::optional<CursorPress> press =
      page->cursor.onKey(static_cast<BoardKey>(key), page->session.game().selection);
  if (!press) return;
  page->changes.add(page->session.press(press->button, press->at.x, press->at.y));
}

// A mouse or touch press on the picture hides the cursor; the next board key shows it again.
EMSCRIPTEN_KEEPALIVE void velmora_hide_cursor() {
  page->cursor.hide();
}

// The board's accessible name (0) and description (1).
EMSCRIPTEN_KEEPALIVE const char* velmora_board_text(int which) {
  return which == 0 ? BoardAccessibleName : BoardAccessibleDescription;
}

// One menu command, carried out by the session; About, Help and Ten top pause in their
// dialogs, and so can the commands that start a new game. The statistics window and Exit
// belong to the page, which reads the mark after the call.
EMSCRIPTEN_KEEPALIVE void velmora_command(int id) {
  if (id < FirstCommand || id > LastCommand) return;
  const SessionUpdate update = page->session.command(static_cast<std::uint16_t>(id));
  page->changes.add(update);
  switch (update.request) {
    case FrontEndRequest::ShowAbout:
      askInfoDialog(AboutDialog);
      break;
    case FrontEndRequest::ShowHelp:
      askInfoDialog(HelpDialog);
      break;
    case FrontEndRequest::ShowTopTen:
      page->dialogs.showTopTen();
      break;
    default:
      break;
  }
}

// The page repainted (shown again, resized): the full status line comes back.
EMSCRIPTEN_KEEPALIVE void velmora_painted() {
  page->changes.add(page->session.viewRepainted());
}

// Everything the events changed since the last call, as the block of words of
// web_changes.h; bit 0 of `asked` reports every part as changed, bit 1 asks for the
// statistics figures.
EMSCRIPTEN_KEEPALIVE const std::int32_t* velmora_changes(int asked) {
  return page->changes.take(page->session, page->shown, page->cursor, (asked & 1) != 0,
                            (asked & 2) != 0);
}

// The table as the data file holds it, for a download.
EMSCRIPTEN_KEEPALIVE const char* velmora_scores_file() {
  page->text = formatHighScores(page->session.highScores().table);
  return page->text.c_str();
}

// A file the player chose, already written to UploadFile by the page (which refuses an
// empty file and one that is no text): read by the same loader as at start-up, then taken
// as the table and saved. 1 when it was taken; 0 when it could not be read; -1 when it
// gives no entry of the table, and then the table stays as it was.
EMSCRIPTEN_KEEPALIVE int velmora_load_scores() {
  const int given = entriesGiven(fileText(UploadFile));
  HighScores loaded;
  loadHighScores(loaded, UploadFile);
  std::remove(UploadFile);
  if (!loaded.saveAllowed) return 0;
  if (given == 0) return -1;
  HighScores& highScores = page->session.highScores();
  highScores.table = loaded.table;
  // The chosen table replaces the stored one, also when the stored one could not be read.
  highScores.saveAllowed = true;
  saveHighScores(highScores);
  return 1;
}

// The stored table, read from the browser's storage once the first picture is up: loaded
// as the start-up loads it (a file that cannot be read is never saved over).
EMSCRIPTEN_KEEPALIVE void velmora_load_start_scores() {
  loadHighScores(page->session.highScores(), scoresFilePath());
}

// Another tab stored the scores file: the table is read again from it (the page has
// brought the stored file in first). A file that cannot be read leaves the table alone.
EMSCRIPTEN_KEEPALIVE void velmora_reread_scores() {
  HighScores fresh;
  loadHighScores(fresh, scoresFilePath());
  if (!fresh.saveAllowed) return;
  page->session.highScores().table = fresh.table;
}

// Why the latest save of the table did not reach its file; empty when it did.
EMSCRIPTEN_KEEPALIVE const char* velmora_save_error() {
  return page->session.highScores().saveError.c_str();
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

// The template of dialog `which` (PageDialog) in pixels of the page's dialog font; null for
// another number.
EMSCRIPTEN_KEEPALIVE const char* velmora_dialog(int which) {
  const DialogTemplate* dialog = pageDialogTemplate(which);
  const DialogBaseUnits units{DialogFontAverageWidth, DialogFontHeight};
  page->text = dialog != nullptr ? dialogJson(*dialog, units) : "null";
  return page->text.c_str();
}

}  // extern "C"

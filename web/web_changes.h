// What the events since the page last asked changed, handed back in one block of 32-bit
// words the page reads straight from memory: the picture's changed rectangle, the status
// text when it changed, the check marks, the keyboard cursor, the statistics figures when
// the counts changed, a request of a command and what to announce.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "session/session.h"
#include "ui/keyboard_cursor.h"
#include "web/web_picture.h"

namespace velmora {

// The words of the block, in order. Texts are addresses of NUL-terminated UTF-8.
enum ChangeWord : int {
  ChangeFlags,
  DirtyLeft,  // the picture's rectangle converted since the last block; right and bottom
  DirtyTop,   // exclusive
  DirtyRight,
  DirtyBottom,
  PicturePixels,  // the 320 x 320 RGBA picture, top row first
  StatusText,
  MarkBits,  // bit n: the entry with command id n carries a check mark
  CursorVisible,
  CursorColumn,
  CursorRow,
  CursorLeft,  // the cursor's cell: its left and top picture pixel and its size
  CursorTop,
  CursorSize,
  CursorOuter,  // the cursor's colours as 0xRRGGBB
  CursorInner,
  CursorText,  // the cursor's cell in words; empty while the cursor is hidden
  AnnouncementText,
  StatisticsFigures,  // JSON: [{text:[x,y,"…"], box:[l,t,size], lines:[[x0,y0,x1,y1]…]}],
                      // when the counts changed and the figures were asked for
  Request,            // a FrontEndRequest the page carries out (Statistic, Exit)
  ChangeWordCount
};

// The name the page reads each word by. Each entry names its word, and the check below
// refuses a table that misses a word or lists one out of order.
struct ChangeWordName {
  ChangeWord word;
  const char* name;
};

inline constexpr std::array<ChangeWordName, ChangeWordCount> ChangeWordNames{{
    {ChangeFlags, "flags"},
    {DirtyLeft, "dirtyLeft"},
    {DirtyTop, "dirtyTop"},
    {DirtyRight, "dirtyRight"},
    {DirtyBottom, "dirtyBottom"},
    {PicturePixels, "pixels"},
    {StatusText, "status"},
    {MarkBits, "marks"},
    {CursorVisible, "cursorVisible"},
    {CursorColumn, "cursorColumn"},
    {CursorRow, "cursorRow"},
    {CursorLeft, "cursorLeft"},
    {CursorTop, "cursorTop"},
    {CursorSize, "cursorSize"},
    {CursorOuter, "cursorOuter"},
    {CursorInner, "cursorInner"},
    {CursorText, "cursorText"},
    {AnnouncementText, "announcement"},
    {StatisticsFigures, "statistics"},
    {Request, "request"},
}};

// A word left out leaves an entry with no name at the end of the table.
constexpr bool namesEveryChangeWord() {
  for (std::size_t k = 0; k < ChangeWordNames.size(); ++k) {
    if (ChangeWordNames[k].word != static_cast<ChangeWord>(k) || ChangeWordNames[k].name == nullptr)
      return false;
  }
  return true;
}
static_assert(namesEveryChangeWord(), "every ChangeWord needs its name, in the enum's order");

// Bits of the ChangeFlags word.
enum ChangeFlag : std::int32_t {
  PictureChanged = 1,
  StatusChanged = 2,
  MarksChanged = 4,
  CursorChanged = 8,
  CountsChanged = 16,
  Announced = 32,
  Requested = 64,
};

inline constexpr std::array<std::pair<const char*, ChangeFlag>, 7> ChangeFlagNames{{
    {"picture", PictureChanged},
    {"status", StatusChanged},
    {"marks", MarksChanged},
    {"cursor", CursorChanged},
    {"counts", CountsChanged},
    {"announced", Announced},
    {"requested", Requested},
}};

class PageChanges {
 public:
  // Takes in what one event of the session changed.
  void add(const SessionUpdate& update);
  // The block of what changed since the last call; `everything` reports every part as
  // changed (a first paint, a new scale, a box just opened). The statistics figures are
  // made only when `figures` asks for them (the box is open). The block and its texts stay
  // valid until the next call.
  const std::int32_t* take(Session& session, PagePicture& shown, const KeyboardCursor& cursor,
                           bool everything, bool figures);

 private:
  std::array<std::int32_t, ChangeWordCount> words_{};
  std::optional<std::string> status_;
  bool marksChanged_ = false;
  bool countsChanged_ = false;
  FrontEndRequest request_ = FrontEndRequest::None;
  std::string announcement_;
  // The cursor as last handed back: shown, column, row.
  std::array<int, 3> shownCursor_{-1, -1, -1};
  std::string statusText_;
  std::string cursorText_;
  std::string announced_;
  std::string figures_;
};

// The statistics window's figures for `counts`, as the block's JSON.
std::string statisticsJson(const KindCounts& counts);

}  // namespace velmora

// What one event changed, handed back to the front end in one answer: the picture's region,
// the status text, the menu's check marks, the statistics counts and what to show or say.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/game.h"
#include "render/picture.h"
#include "session/commands.h"

namespace velmora {

// The menu's check marks, as the commands set them.
struct CheckMarks {
  bool colors = true;
  bool beginner = true;
  bool expert = false;
  bool statistic = false;

  // The mark of the entry with command id `id`; false for entries without one.
  bool of(std::uint16_t id) const;
  bool operator==(const CheckMarks&) const = default;
};

// What a command leaves for the front end to do, in its own way: show a dialog, open or
// close the statistics window, end the program.
enum class FrontEndRequest : std::uint8_t {
  None,
  ShowAbout,
  ShowHelp,
  ShowTopTen,
  OpenStatistics,
  // Destroy the statistics window if it is still there (its own close box may have taken
  // it already; the mark stayed on then).
  CloseStatistics,
  Exit,
};

// What of the front end's own windows the event asks to paint again at once: nothing; the
// picture and status text (Colors); or those and an open statistics window too (a press,
// Restart, a level).
enum class Repaint : std::uint8_t { Nothing, View, ViewAndStatistics };

// Every call hands the whole state back; the `...Changed` flags and `status` say what differs
// from the update before, whichever call handed that back.
struct SessionUpdate {
  Repaint repaint = Repaint::Nothing;
  // The part of the picture drawn and not yet taken by the front end (takeDirtyRegion).
  PictureRegion picture;
  // The status text to show, when it differs from the one last handed back.
  std::optional<std::string> status;
  CheckMarks marks;
  bool marksChanged = false;
  // The tiles of each kind in the game under way, and whether they differ from the last
  // counts handed back.
  KindCounts counts{};
  bool countsChanged = false;
  FrontEndRequest request = FrontEndRequest::None;
  // What a press did; action OffBoard for every other event.
  PressRecord press;
  // What a screen reader says about the event (a press, or the new game of Restart or a
  // level); empty when there is nothing to say.
  std::string announcement;
};

}  // namespace velmora

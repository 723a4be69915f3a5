// Gathering what the session's events changed into the block the page reads.
#include "web/web_changes.h"

#include "base/json_string.h"
#include "ui/cell_description.h"
#include "ui/cursor_colours.h"
#include "ui/statistics_drawing.h"

namespace velmora {

namespace {

// Gives a text's address as one word of the block, which relies on pointers fitting in 32 bits.
// The address goes stale once the string is changed, moved or destroyed, so it is taken only from
// members.
std::int32_t address(const std::string& text) {
  return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(text.c_str()));
}

}  // namespace

// Merges one update into what is pending, so several events may come between two calls of take:
// the latest status and request win, raised flags stay raised, and announcements are joined with a
// space.
void PageChanges::add(const SessionUpdate& update) {
  if (update.status) status_ = update.status;
  marksChanged_ = marksChanged_ || update.marksChanged;
  countsChanged_ = countsChanged_ || update.countsChanged;
  if (update.request != FrontEndRequest::None) request_ = update.request;
  if (!update.announcement.empty()) {
    if (!announcement_.empty()) announcement_ += ' ';
    announcement_ += update.announcement;
  }
}

const std::int32_t* PageChanges::take(Session& session, PagePicture& shown,
                                      const KeyboardCursor& cursor, bool everything, bool figures) {
  std::int32_t flags = 0;
  words_[PicturePixels] = static_cast<std::int32_t>(
      reinterpret_cast<std::uintptr_t>(shown.update(session.picture(), session.takeDirtyRegion())));
  const std::int32_t* dirty = shown.dirty();
  for (int k = 0; k < 4; ++k)
    words_[DirtyLeft + k] = dirty[k];
  // The right edge is exclusive, so 40 to 40 is empty and 40 to 41 is one column.
  if (dirty[2] > dirty[0] || everything) flags |= PictureChanged;

  if (everything) status_ = session.statusText();
  if (status_) {
    // Moving from the optional's string leaves the optional engaged; without the reset the next
    // call would report a status change again.
    statusText_ = std::move(*status_);
    status_.reset();
    flags |= StatusChanged;
  }
  words_[StatusText] = address(statusText_);

  std::int32_t marks = 0;
  for (std::uint16_t id = FirstCommand; id <= LastCommand; ++id) {
    // The id is the bit's number, so an id of 3 sets the value 8; ids must stay below 32.
    if (session.marks().of(id)) marks |= 1 << id;
  }
  words_[MarkBits] = marks;
  if (marksChanged_ || everything) flags |= MarksChanged;
  marksChanged_ = false;

  const CellPosition cell = cursor.cell();
  const PixelPosition corner = cellToPixel(cell.column, cell.row);
  const std::array<int, 3> now{cursor.visible() ? 1 : 0, cell.column, cell.row};
  // The first call differs from the initial -1 values, so it reports the cursor even without
  // everything.
  if (now != shownCursor_ || everything) flags |= CursorChanged;
  shownCursor_ = now;
  words_[CursorVisible] = now[0];
  words_[CursorColumn] = cell.column;
  words_[CursorRow] = cell.row;
  words_[CursorLeft] = corner.x;
  words_[CursorTop] = corner.y;
  words_[CursorSize] = CellSize;
  words_[CursorOuter] = static_cast<std::int32_t>(CursorOuterColour & 0xFFFFFF);
  words_[CursorInner] = static_cast<std::int32_t>(CursorInnerColour & 0xFFFFFF);
  cursorText_ = cursor.visible() ? describeCell(session.game(), cell) : "";
  words_[CursorText] = address(cursorText_);

  if (countsChanged_ || everything) {
    flags |= CountsChanged;
    // With figures false the change is still used up, so a box opened later needs everything to
    // get its counts.
    figures_ = figures ? statisticsJson(session.statisticsCounts()) : "[]";
  }
  countsChanged_ = false;
  words_[StatisticsFigures] = address(figures_);

  // The page reads this copy while new announcements gather in the other string.
  announced_ = std::move(announcement_);
  announcement_.clear();
  if (!announced_.empty()) flags |= Announced;
  words_[AnnouncementText] = address(announced_);

  words_[Request] = static_cast<std::int32_t>(request_);
  if (request_ != FrontEndRequest::None) flags |= Requested;
  request_ = FrontEndRequest::None;

  words_[ChangeFlags] = flags;
  return words_.data();
}

// Kind 1 with a count of 3 begins {"text":[40,30,": 3"],"box":[5,22,30],"lines":[[4,31,18,31].
std::string statisticsJson(const KindCounts& counts) {
  std::string out = "[";
  for (const StatisticsKindFigures& kind : statisticsFigures(counts)) {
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
  return out;
}

}  // namespace velmora

// The board as assistive technology sees it: a table of 9 rows of 10 cells, the cursor's cell
// focused; its long description is given until it has been heard once.
#pragma once

#include <QAccessible>
#include <functional>

namespace velmora {

class BoardView;

// Makes Qt's accessibility use the board's own interface for every BoardView; once.
void installBoardAccessibility();

// Tells assistive technology that the keyboard cursor now stands on its cell (`event`
// QAccessible::Focus), or that the cell under it changed (QAccessible::NameChanged): the
// cell's name says its column, row and what it holds.
void reportCursorCell(BoardView& view, QAccessible::Event event);

// Hands every such report to `observer` as well (an empty one: nobody). For tests: where no
// assistive technology runs, as on the offscreen platform, Qt drops reports unseen.
void observeCursorReports(std::function<void(const QAccessibleEvent&)> observer);

}  // namespace velmora

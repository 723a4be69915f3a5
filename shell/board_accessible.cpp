// The board's accessible interface and those of its cells.
#include "shell/board_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <array>
#include <utility>

#include "shell/board_view.h"
#include "ui/cell_description.h"

namespace velmora {

namespace {

constexpr int CellCount = BoardColumns * BoardRows;

CellPosition cellOfIndex(int index) {
  return {static_cast<std::int16_t>(index / BoardRows),
          static_cast<std::int16_t>(index % BoardRows)};
}

// One board cell, column by column as the board is walked. It has no object of its own;
// the board's interface makes it and deletes it.
class CellAccessible final : public QAccessibleInterface {
 public:
  CellAccessible(BoardView* view, int index) : view_(view), index_(index) {}

  bool isValid() const override { return view_ != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return view_ != nullptr ? view_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(view_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (view_ == nullptr || t != QAccessible::Name) return {};
    return QString::fromStdString(describeCell(view_->game(), cellOfIndex(index_)));
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (view_ == nullptr) return {};
    const CellPosition cell = cellOfIndex(index_);
    const PixelPosition corner = cellToPixel(cell.column, cell.row);
    return QRect(view_->mapToGlobal(QPoint(corner.x, corner.y)), QSize(CellSize, CellSize));
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (view_ == nullptr) return s;
    s.focusable = true;
    const KeyboardCursor& cursor = view_->keyboardCursor();
    const CellPosition cell = cellOfIndex(index_);
    s.focused = view_->hasFocus() && cursor.visible() && cursor.cell().column == cell.column &&
                cursor.cell().row == cell.row;
    const Selection& selection = view_->game().selection;
    s.selected =
        selection.flag != 0 && selection.column == cell.column && selection.row == cell.row;
    return s;
  }

 private:
  QPointer<BoardView> view_;
  int index_;
};

class BoardAccessible final : public QAccessibleWidget {
 public:
  explicit BoardAccessible(BoardView* view) : QAccessibleWidget(view, QAccessible::Table) {}
  ~BoardAccessible() override {
    for (QAccessible::Id id : cells_) {
      if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }
  }

  int childCount() const override { return CellCount; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= CellCount) return nullptr;
    QAccessible::Id& id = cells_[index];
    if (id == 0) id = QAccessible::registerAccessibleInterface(new CellAccessible(view(), index));
    return QAccessible::accessibleInterface(id);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int index = 0; index < CellCount; ++index) {
      if (cells_[index] != 0 && QAccessible::accessibleInterface(cells_[index]) == child)
        return index;
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = view()->mapFromGlobal(QPoint(x, y));
    const CellPosition cell =
        pixelToCell(static_cast<std::int16_t>(local.x()), static_cast<std::int16_t>(local.y()));
    if (local.x() < BoardOrigin || local.y() < BoardOrigin || !isOnBoard(cell)) return nullptr;
    return child(cell.column * BoardRows + cell.row);
  }
  QAccessibleInterface* focusChild() const override {
    const KeyboardCursor& cursor = view()->keyboardCursor();
    if (!cursor.visible()) return nullptr;
    return child(cursor.cell().column * BoardRows + cursor.cell().row);
  }

 private:
  BoardView* view() const { return static_cast<BoardView*>(widget()); }

  mutable std::array<QAccessible::Id, CellCount> cells_{};
};

std::function<void(const QAccessibleEvent&)>& reportObserver() {
  static std::function<void(const QAccessibleEvent&)> observer;
  return observer;
}

QAccessibleInterface* boardFactory(const QString&, QObject* object) {
  if (auto* view = qobject_cast<BoardView*>(object)) return new BoardAccessible(view);
  return nullptr;
}

}  // namespace

void installBoardAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(boardFactory);
    return true;
  }();
  (void)installed;
}

void observeCursorReports(std::function<void(const QAccessibleEvent&)> observer) {
  reportObserver() = std::move(observer);
}

void reportCursorCell(BoardView& view, QAccessible::Event event) {
  // Made also when no assistive technology listens yet: the board's interfaces are made
  // once and kept, and Qt drops the report at once when nobody listens.
  if (!view.keyboardCursor().visible()) return;
  QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&view);
  if (board == nullptr) return;
  QAccessibleInterface* cell = board->focusChild();
  if (cell == nullptr) return;
  QAccessibleEvent report(cell, event);
  if (reportObserver()) reportObserver()(report);
  QAccessible::updateAccessibility(&report);
}

}  // namespace velmora

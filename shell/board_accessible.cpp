// The board's accessible table interface and those of its cells.
#include "shell/board_accessible.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QPointer>
#include <utility>

#include "shell/accessible_parts.h"
#include "shell/board_view.h"
#include "ui/cell_description.h"

namespace velmora {

namespace {

constexpr int CellCount = BoardColumns * BoardRows;

// Cells are the table's children row by row, in reading order, as a grid is read.
int indexOfCell(CellPosition cell) {
  return cell.row * BoardColumns + cell.column;
}

CellPosition cellOfIndex(int index) {
  return {static_cast<std::int16_t>(index % BoardColumns),
          static_cast<std::int16_t>(index / BoardColumns)};
}

bool isSelectedCell(const BoardView& view, CellPosition cell) {
  const Selection& selection = view.game().selection;
  return selection.flag != 0 && selection.column == cell.column && selection.row == cell.row;
}

// Follows whether assistive technology has had the board's long description: asked for it
// while the board had the focus, and seen the board lose the focus since.
class DescriptionWatch final : public QObject {
 public:
  explicit DescriptionWatch(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("velmora-description-watch"));
  }
  bool asked = false;
  bool heard = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut && asked) heard = true;
    return QObject::eventFilter(watched, event);
  }
};

DescriptionWatch& descriptionWatch(BoardView& view) {
  const QString name = QStringLiteral("velmora-description-watch");
  auto* watch =
      static_cast<DescriptionWatch*>(view.findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
  if (watch == nullptr) {
    watch = new DescriptionWatch(&view);
    view.installEventFilter(watch);
  }
  return *watch;
}

// One board cell. It has no object of its own; the board's interface makes it and deletes it.
class CellAccessible final : public LeafAccessible, public QAccessibleTableCellInterface {
 public:
  CellAccessible(BoardView* view, int index) : view_(view), index_(index) {}

  bool isValid() const override { return view_ != nullptr; }
  QWindow* window() const override {
    return view_ != nullptr ? view_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(view_.data());
  }
  QString text(QAccessible::Text t) const override {
    if (view_ == nullptr || t != QAccessible::Name) return {};
    return QString::fromStdString(describeCell(view_->game(), cellOfIndex(index_)));
  }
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
    s.selectable = true;
    const KeyboardCursor& cursor = view_->keyboardCursor();
    const CellPosition cell = cellOfIndex(index_);
    s.focused = view_->hasFocus() && cursor.visible() && cursor.cell().column == cell.column &&
                cursor.cell().row == cell.row;
    s.selected = isSelectedCell(*view_, cell);
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface)
      return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  // The table cell: one row and one column, no headers.
  bool isSelected() const override {
    return view_ != nullptr && isSelectedCell(*view_, cellOfIndex(index_));
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return cellOfIndex(index_).column; }
  int rowIndex() const override { return cellOfIndex(index_).row; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  QPointer<BoardView> view_;
  int index_;
};

class BoardAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit BoardAccessible(BoardView* view) : QAccessibleWidget(view, QAccessible::Table) {
    descriptionWatch(*view);
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    // The long description is given until it has been heard once: then the board's name
    // alone is read again after every menu and dialog. A focus that assistive technology
    // never saw (as when the window took it before the program joined the accessibility bus)
    // does not count.
    if (t == QAccessible::Description) {
      DescriptionWatch& watch = descriptionWatch(*view());
      if (watch.heard) return {};
      if (view()->hasFocus()) watch.asked = true;
    }
    return QAccessibleWidget::text(t);
  }

  int childCount() const override { return CellCount; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= CellCount) return nullptr;
    return cells_.at(index, [this](int at) { return new CellAccessible(view(), at); });
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return cells_.indexOf(child);
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = view()->mapFromGlobal(QPoint(x, y));
    const CellPosition cell =
        pixelToCell(static_cast<std::int16_t>(local.x()), static_cast<std::int16_t>(local.y()));
    if (local.x() < BoardOrigin || local.y() < BoardOrigin || !isOnBoard(cell)) return nullptr;
    return child(indexOfCell(cell));
  }
  QAccessibleInterface* focusChild() const override {
    const KeyboardCursor& cursor = view()->keyboardCursor();
    if (!cursor.visible()) return nullptr;
    return child(indexOfCell(cursor.cell()));
  }

  // The table: 9 rows of 10 columns; the selected tile is its one selected cell.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= BoardRows || column < 0 || column >= BoardColumns) return nullptr;
    return child(indexOfCell({static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)}));
  }
  int selectedCellCount() const override { return view()->game().selection.flag != 0 ? 1 : 0; }
  QList<QAccessibleInterface*> selectedCells() const override {
    const Selection& selection = view()->game().selection;
    if (selection.flag == 0) return {};
    return {cellAt(selection.row, selection.column)};
  }
  QString columnDescription(int column) const override {
    return QStringLiteral("Column %1").arg(column + 1);
  }
  QString rowDescription(int row) const override { return QStringLiteral("Row %1").arg(row + 1); }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return BoardColumns; }
  int rowCount() const override { return BoardRows; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  // Selecting is the game's own press; assistive technology cannot select rows or columns.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  BoardView* view() const { return static_cast<BoardView*>(widget()); }

  mutable MadeChildren cells_;
};

std::function<void(const QAccessibleEvent&)>& reportObserver() {
  static std::function<void(const QAccessibleEvent&)> observer;
  return observer;
}

}  // namespace

void installBoardAccessibility() {
  installAccessibleFactory<BoardView, BoardAccessible>();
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

// Painting the picture and the status text, and passing button presses and board keys on.
#include "shell/board_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <cstring>

#include "game/game.h"
#include "render/picture.h"
#include "render/status_text.h"
#include "shell/board_accessible.h"
#include "shell/cursor_outline.h"

namespace velmora {

namespace {

constexpr QPoint StatusOrigin{10, 290};

}  // namespace

BoardView::BoardView(const Game& game, QWidget* parent)
    : QWidget(parent),
      game_(game),
      frame_(ImageWidth, ImageHeight, QImage::Format_Indexed8),
      shown_(ImageWidth, ImageHeight, QImage::Format_RGB32) {
  setFixedSize(ImageWidth, ImageHeight);
  // Every pixel is painted each time; nothing of the background shows.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A right press is a game action only; it never opens a context menu here or above.
  setContextMenuPolicy(Qt::PreventContextMenu);
  QList<QRgb> black(256, qRgb(0, 0, 0));
  frame_.setColorTable(black);
  // Board keys reach the client whenever its window has the focus.
  setFocusPolicy(Qt::StrongFocus);
  installBoardAccessibility();
  setAccessibleName(QStringLiteral("Board"));
  setAccessibleDescription(QStringLiteral(
      "Ten columns by nine rows of cells. The arrow keys move the cell cursor; Space or "
      "Enter acts as the left button on its cell, T or Shift+Space as the right button."));
}

void BoardView::takePalette() {
  QList<QRgb> table(256);
  for (int value = 0; value < 256; ++value) {
    const std::uint32_t rgb =
        displayColour(game_.picture.palette, static_cast<std::uint8_t>(value));
    table[value] = qRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  frame_.setColorTable(table);
}

void BoardView::presentImage() {
  request_ = PaintRequest::Image;
  repaint();
  request_ = PaintRequest::Window;
}

void BoardView::presentStatus() {
  request_ = PaintRequest::Status;
  repaint();
  request_ = PaintRequest::Window;
}

void BoardView::repaintCursor() {
  request_ = PaintRequest::Cursor;
  repaint();
  request_ = PaintRequest::Window;
}

void BoardView::refreshFrame() {
  const OffscreenImage& image = game_.picture.image;
  const QList<QRgb> table = frame_.colorTable();
  for (int y = 0; y < ImageHeight; ++y) {
    const std::size_t source = static_cast<std::size_t>(ImageHeight - 1 - y) * HalfWidth;
    uchar* line = frame_.scanLine(y);
    std::memcpy(line, image.left.data() + source, HalfWidth);
    std::memcpy(line + HalfWidth, image.right.data() + source, HalfWidth);
    auto* colours = reinterpret_cast<QRgb*>(shown_.scanLine(y));
    for (int x = 0; x < ImageWidth; ++x)
      colours[x] = table[line[x]];
  }
}

void BoardView::paintEvent(QPaintEvent*) {
  refreshFrame();
  // A paint that does not come from presentImage is the window's own paint, which
  // always shows the full line: so the short text after Colors lasts until then.
  // The cursor's own paint leaves the text as it was, so that moving the cursor never
  // brings the level name back early after Colors.
  const bool shortText = request_ == PaintRequest::Image;
  if (request_ != PaintRequest::Cursor || shownStatusText_.isEmpty()) {
    shownStatusText_ = QString::fromStdString(shortText ? shortScoreText(game_.score)
                                                        : statusLine(game_.score, game_.level));
  }

  QPainter painter(this);
  // Whole device-pixel ratios scale by whole pixels; no smoothing at any ratio.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QPoint(0, 0), shown_);

  // Black text on opaque white, over the character cells of the text only.
  const QFontMetrics metrics = painter.fontMetrics();
  const QRect cells(StatusOrigin,
                    QSize(metrics.horizontalAdvance(shownStatusText_), metrics.height()));
  painter.fillRect(cells, Qt::white);
  painter.setPen(Qt::black);
  painter.drawText(StatusOrigin + QPoint(0, metrics.ascent()), shownStatusText_);
  // Over the window only: the picture, and what tests read of it, stays the game's.
  if (cursor_.visible()) drawCursorOutline(painter, cursor_.cell());
  ++paintCount_;
  if (request_ == PaintRequest::Window) emit windowPainted();
}

void BoardView::mousePressEvent(QMouseEvent* event) {
  // Any mouse press hides the keyboard cursor; a game press repaints anyway.
  const bool cursorShown = cursor_.visible();
  cursor_.hide();
  std::uint8_t button = 0;
  if (event->button() == Qt::LeftButton) {
    button = 0;
  } else if (event->button() == Qt::RightButton) {
    button = 1;
  } else {
    if (cursorShown) repaintCursor();
    return;
  }
  QPointF local = event->position();
  QPointF global = event->globalPosition();
  if (windowPress_.valid && windowPress_.timestamp == event->timestamp() &&
      windowPress_.button == event->button()) {
    local = windowPress_.position - QPointF(mapTo(window(), QPoint(0, 0)));
    global = windowPress_.globalPosition;
  }
  windowPress_.valid = false;
  emit pressed(button, local, global);
}

void BoardView::keyPressEvent(QKeyEvent* event) {
  const std::optional<BoardKey> key = boardKeyFor(event->keyCombination());
  // Keys belong to the board only while nothing modal or popped up is over it.
  if (!key || QApplication::activeModalWidget() != nullptr ||
      QApplication::activePopupWidget() != nullptr) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  const bool pressKey = *key == BoardKey::LeftPress || *key == BoardKey::RightPress;
  // A held press key is one press; held arrows keep moving.
  if (pressKey && event->isAutoRepeat()) return;
  const std::optional<CursorPress> press = cursor_.onKey(*key, game_.selection);
  if (!press) {
    repaintCursor();
    reportCursorCell(*this, QAccessible::Focus);
    return;
  }
  emit keyPressed(press->button, press->at.x, press->at.y);
  reportCursorCell(*this, QAccessible::NameChanged);
}

// A widget repaints itself when it gains or loses the focus; this one looks the same either
// way, and such a paint would bring the full status line back early after Colors, whenever a
// menu or dialog closes.
void BoardView::focusInEvent(QFocusEvent*) {}
void BoardView::focusOutEvent(QFocusEvent*) {}

void BoardView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QObject* handle = window()->windowHandle();
  if (handle != nullptr && handle != watchedWindow_) {
    handle->installEventFilter(this);
    watchedWindow_ = handle;
  }
}

bool BoardView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    const auto* press = static_cast<const QMouseEvent*>(event);
    windowPress_ = {true, press->timestamp(), press->button(), press->position(),
                    press->globalPosition()};
  }
  return QWidget::eventFilter(watched, event);
}

void BoardView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt hands the second press of a quick pair over as a double click instead of a
  // press; the game knows no double clicks, so it is a press like any other.
  mousePressEvent(event);
}

}  // namespace velmora

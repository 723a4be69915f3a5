// Painting the picture and the status text, and passing button presses and board keys on.
#include "shell/board_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

#include "session/session.h"
#include "shell/board_accessible.h"
#include "shell/board_keys.h"
#include "shell/cursor_outline.h"
#include "shell/device_pixels.h"
#include "shell/status_font.h"
#include "ui/cell_description.h"

namespace velmora {

namespace {

// One row's pixels through the colour table, four at a time: their four loads come before
// the four stores, which the compiler cannot otherwise move past the next index's load.
void convertRow(const uchar* indices, QRgb* colours, int left, int right, const QRgb* colourOf) {
  int x = left;
  for (; x + 4 <= right; x += 4) {
    const QRgb a = colourOf[indices[x]];
    const QRgb b = colourOf[indices[x + 1]];
    const QRgb c = colourOf[indices[x + 2]];
    const QRgb d = colourOf[indices[x + 3]];
    colours[x] = a;
    colours[x + 1] = b;
    colours[x + 2] = c;
    colours[x + 3] = d;
  }
  for (; x < right; ++x)
    colours[x] = colourOf[indices[x]];
}

}  // namespace

BoardView::BoardView(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), shown_(ImageWidth, ImageHeight, QImage::Format_RGB32) {
  setFixedSize(ImageWidth, ImageHeight);
  // Every pixel is painted each time; nothing of the background shows.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A right press is a game action only; it never opens a context menu here or above.
  setContextMenuPolicy(Qt::PreventContextMenu);
  colourTable_.fill(qRgb(0, 0, 0));
  // Board keys reach the client whenever its window has the focus.
  setFocusPolicy(Qt::StrongFocus);
  statusFont_ = fittingStatusFont(font());
  installBoardAccessibility();
  setAccessibleName(QString::fromUtf8(BoardAccessibleName));
  setAccessibleDescription(QString::fromUtf8(BoardAccessibleDescription));
}

const Game& BoardView::game() const {
  return session_.game();
}

void BoardView::takePalette() {
  for (int value = 0; value < 256; ++value) {
    const std::uint32_t rgb =
        displayColour(session_.picture().palette, static_cast<std::uint8_t>(value));
    colourTable_[static_cast<std::size_t>(value)] =
        qRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  wholeFrameStale_ = true;
}

void BoardView::presentStatus() {
  present(PaintRequest::Status);
}

QRect BoardView::statusTextRect(const QString& text) const {
  // Measuring a text lays it out; the text shown last is measured already.
  if (text == shownStatusText_ && !shownStatusRect_.isNull()) return shownStatusRect_;
  const QFontMetrics metrics(statusFont_);
  return {StatusOrigin, QSize(metrics.horizontalAdvance(text), metrics.height())};
}

const QString& BoardView::sessionStatusText() {
  const std::string& text = session_.statusText();
  if (text != convertedFrom_ || converted_.isNull()) {
    convertedFrom_ = text;
    converted_ = QString::fromStdString(text);
  }
  return converted_;
}

void BoardView::present(PaintRequest request) {
  // What changed: the cells drawn since the last paint, and the status text where it was
  // and where it goes. Nothing else on screen can differ from what the paint would show.
  const PictureRegion drawn = session_.dirtyRegion();
  const QString& text = sessionStatusText();
  QRegion region = cursorChange();
  // The status text is laid out and drawn again only when it changed: the same text on the
  // same place shows the same pixels.
  if (text != shownStatusText_ || shownStatusRect_.isNull())
    region |= QRegion(shownStatusRect_) | statusTextRect(text);
  if (!drawn.empty()) {
    region |= QRect(QPoint(drawn.left, drawn.top), QPoint(drawn.right - 1, drawn.bottom - 1));
  }
  request_ = request;
  repaint(region);
  request_ = PaintRequest::Window;
  cursorShown_ = cursorRect();
}

QRect BoardView::cursorRect() const {
  if (!cursor_.visible()) return {};
  // A pixel more all round: at fractional scale factors the outline's device pixels can
  // reach a little past the cell's logical edges.
  const PixelPosition corner = cellToPixel(cursor_.cell().column, cursor_.cell().row);
  return {corner.x - 1, corner.y - 1, CellSize + 2, CellSize + 2};
}

QRegion BoardView::cursorChange() const {
  const QRect now = cursorRect();
  if (now == cursorShown_) return {};
  return QRegion(cursorShown_) | now;
}

void BoardView::repaintCursor() {
  // Cells the session drew since the last paint go along: the paint takes them over.
  const PictureRegion drawn = session_.dirtyRegion();
  QRegion region = cursorChange();
  if (!drawn.empty()) {
    region |= QRect(QPoint(drawn.left, drawn.top), QPoint(drawn.right - 1, drawn.bottom - 1));
  }
  if (region.isEmpty()) return;
  request_ = PaintRequest::Cursor;
  repaint(region);
  request_ = PaintRequest::Window;
  cursorShown_ = cursorRect();
}

void BoardView::refreshFrame() {
  PictureRegion drawn = session_.takeDirtyRegion();
  if (std::exchange(wholeFrameStale_, false)) drawn = {0, 0, ImageWidth, ImageHeight};
  if (drawn.empty()) return;
  const OffscreenImage& image = session_.picture().image;
  // The image's rows are reached from its first byte: each scanLine call would ask whether
  // it is shared. Only the drawn columns of a row are converted; the rest of it shows what
  // it did.
  uchar* const shownBits = shown_.bits();
  const auto shownStride = static_cast<std::size_t>(shown_.bytesPerLine());
  const QRgb* colourOf = colourTable_.data();
  const int leftEnd = std::min(drawn.right, HalfWidth);
  const int rightStart = std::max(drawn.left, HalfWidth);
  for (int y = drawn.top; y < drawn.bottom; ++y) {
    const std::size_t source = halfRowStart(y);
    auto* colours = reinterpret_cast<QRgb*>(shownBits + shownStride * static_cast<std::size_t>(y));
    if (drawn.left < leftEnd)
      convertRow(image.left.data() + source, colours, drawn.left, leftEnd, colourOf);
    if (rightStart < drawn.right) {
      convertRow(image.right.data() + source, colours + HalfWidth, rightStart - HalfWidth,
                 drawn.right - HalfWidth, colourOf);
    }
  }
}

void BoardView::paintEvent(QPaintEvent* event) {
  paintedRegion_ = event->region();
  refreshFrame();
  // The window's own paint over the status band shows the full line again: the short text
  // after Colors lasts until then. A paint elsewhere leaves the band on screen as it is,
  // and the cursor's own paint leaves the text as it was, so that neither brings the level
  // name back early.
  if (request_ == PaintRequest::Window &&
      event->region().intersects(statusTextRect(QString::fromStdString(session_.statusLine()))))
    session_.viewRepainted();
  if (request_ != PaintRequest::Cursor || shownStatusText_.isEmpty()) {
    const QString& text = sessionStatusText();
    shownStatusRect_ = statusTextRect(text);
    if (std::exchange(shownStatusText_, text) != text) emit statusTextShown(text);
  }

  // The painter is clipped to the region asked for; outside it the screen already shows
  // what this would draw.
  QPainter painter(this);
  // Whole device-pixel ratios scale by whole pixels; no smoothing at any ratio.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const double ratio = devicePixelRatioF();
  const bool wholeRatio = ratio == std::floor(ratio);
  // Only a client the window system made larger than the picture has anything around it.
  const QRegion outside =
      rect() == shown_.rect() ? QRegion() : QRegion(rect()).subtracted(shown_.rect());
  // One rectangle of the region at a time: under a clip of one rectangle the image is
  // copied straight, while under a clip of several Qt splits the copy into rows handed to
  // its thread pool and waits for them, for good where no thread can be started (a tight
  // address-space limit). A region of one rectangle is the painter's clip already.
  const bool clipEach = event->region().rectCount() > 1;
  for (const QRect& part : event->region()) {
    if (!wholeRatio) {
      // Each device pixel is given its picture pixel here, by the rule presses use.
      paintAtDevicePixels(painter, shown_, part, ratio);
      continue;
    }
    if (clipEach) painter.setClipRect(part);
    painter.drawImage(QPoint(0, 0), shown_);
    // A client the window system made larger (a maximised window) is white around the
    // picture.
    for (const QRect& around : outside)
      painter.fillRect(around, Qt::white);
  }
  if (clipEach) painter.setClipping(false);

  // Black text on opaque white, over the character cells of the text only; where the paint
  // does not reach them, the text on screen stays as it is.
  if (event->region().intersects(shownStatusRect_)) {
    painter.fillRect(shownStatusRect_, Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(statusFont_);
    painter.drawText(StatusOrigin + QPoint(0, painter.fontMetrics().ascent()), shownStatusText_);
  }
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
  const std::optional<CursorPress> press = cursor_.onKey(*key, session_.game().selection);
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

void BoardView::changeEvent(QEvent* event) {
  // Another font measures the status text anew; the whole client is repainted then.
  if (event->type() == QEvent::FontChange) {
    statusFont_ = fittingStatusFont(font());
    shownStatusRect_ = QRect();
  }
  QWidget::changeEvent(event);
}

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

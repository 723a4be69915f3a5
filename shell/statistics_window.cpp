// Drawing the statistics window: for each kind its count, its box and its pictogram.
#include "shell/statistics_window.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "session/session.h"
#include "shell/count_font.h"
#include "shell/fixed_places_layout.h"
#include "shell/statistics_accessible.h"
#include "shell/window_frame.h"
#include "ui/statistics_drawing.h"

namespace velmora {

QString statisticCountText(std::int16_t count) {
  return QString::fromStdString(statisticCountLabel(count));
}

// The window's client: it paints on the window's white background.
class StatisticsWindow::Client final : public QWidget {
 public:
  explicit Client(StatisticsWindow& window) : QWidget(&window), window_(window) {}

 protected:
  void paintEvent(QPaintEvent* event) override { window_.paintClient(*this, event->region()); }

 private:
  StatisticsWindow& window_;
};

StatisticsWindow::StatisticsWindow(const Session& session, QWidget* owner, QPoint at,
                                   const QString& title)
    : QWidget(owner, ownedToolWindowType() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      session_(session) {
  installStatisticsAccessibility();
  setWindowTitle(title);
  client_ = new Client(*this);
  auto* places = new FixedPlacesLayout(*this, QSize(ClientWidth, ClientHeight));
  places->addWidgetAt(client_, QRect(0, 0, ClientWidth, ClientHeight));
  // The close box destroys the window; the owner learns of it through a guarded pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  setPalette(colours);
  countFont_ = fittingCountFont(font());
  requestDecorations(*this, WindowDecorations::ToolWindow);
  places->activate();
  placeFrameAt(*this, at);
}

void StatisticsWindow::showEvent(QShowEvent* event) {
  // Just before it is mapped: the owner keeps the window (it goes with the owner), and the
  // window system is told that it belongs to the owner, so that it stays in front of it; Qt
  // is not, or a dialog over the owner would block this window too.
  ownedWindowShowing(*this);
  QWidget::showEvent(event);
  if (QWidget* owner = parentWidget()) {
    QMetaObject::invokeMethod(
        this, [this, owner] { keepInFrontOf(*this, *owner); }, Qt::QueuedConnection);
  }
}

void StatisticsWindow::changeEvent(QEvent* event) {
  // Another font measures the counts anew; the whole window is repainted then.
  if (event->type() == QEvent::FontChange) countFont_ = fittingCountFont(font());
  QWidget::changeEvent(event);
}

bool StatisticsWindow::event(QEvent* event) {
  // Keys typed here are this window's alone. The main window's menu mnemonics and shortcuts
  // would otherwise take them, since the main window owns this one: Alt+F here opened the
  // main window's File menu.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

const KindCounts& StatisticsWindow::currentCounts() const {
  return session_.statisticsCounts();
}

bool StatisticsWindow::showsCurrentCounts() const {
  return painted_ && shownCounts_ == session_.statisticsCounts();
}

void StatisticsWindow::paintClient(QWidget& client, const QRegion& region) {
  QPainter painter(&client);
  painter.setPen(Qt::black);
  painter.setFont(countFont_);
  const QFontMetrics metrics = painter.fontMetrics();

  for (const StatisticsKindFigures& kind : statisticsFigures(session_.statisticsCounts())) {
    const QString text = QString::fromStdString(kind.count.text);
    const QPoint origin(kind.count.x, kind.count.y);
    painter.fillRect(QRect(origin, QSize(metrics.horizontalAdvance(text), metrics.height())),
                     Qt::white);
    painter.drawText(origin + QPoint(0, metrics.ascent()), text);
    // Outlines and lines are filled pixel rectangles, not pen strokes: a one-pixel line then
    // scales with the window as the picture does, whole device pixels thick at every scale,
    // where a pen would draw a hairline one device pixel wide.
    const QRect box(kind.box.left, kind.box.top, kind.box.size, kind.box.size);
    painter.fillRect(box, Qt::white);
    painter.fillRect(QRect(box.topLeft(), QSize(box.width(), 1)), Qt::black);
    painter.fillRect(QRect(box.bottomLeft(), QSize(box.width(), 1)), Qt::black);
    painter.fillRect(QRect(box.topLeft(), QSize(1, box.height())), Qt::black);
    painter.fillRect(QRect(box.topRight(), QSize(1, box.height())), Qt::black);
    // The figures already stop one pixel short of each end point.
    for (const StatisticsLine& line : kind.lines) {
      painter.fillRect(QRect(QPoint(std::min(line.x0, line.x1), std::min(line.y0, line.y1)),
                             QPoint(std::max(line.x0, line.x1), std::max(line.y0, line.y1))),
                       Qt::black);
    }
  }
  // Only a paint of the whole client shows one set of counts everywhere. A paint of part
  // of it with other counts than those shown leaves a mix, which the next refresh repaints.
  if (QRegion(client.rect()).subtracted(region).isEmpty()) {
    const KindCounts before = std::exchange(shownCounts_, session_.statisticsCounts());
    painted_ = true;
    reportStatisticsChanges(*this, before);
  } else if (shownCounts_ != session_.statisticsCounts()) {
    painted_ = false;
  }
  ++paintCount_;
}

}  // namespace velmora

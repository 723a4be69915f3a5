// Drawing the statistics window: for each kind its count, its box and its pictogram.
#include "shell/statistics_window.h"

#include <QPainter>
#include <QWindow>
#include <cstdio>

#include "session/session.h"
#include "shell/statistics_layout.h"
#include "shell/window_frame.h"

namespace velmora {

namespace {

// A line from `from` that stops one pixel short of `to`: a pictogram's lines leave their
// end pixels to the next line. Qt's flat cap drops the pixel at the far end of the line's
// own direction, not at its end point, so the end is taken off here. The pictograms
// hold level and upright lines only.
void drawLineToward(QPainter& painter, QPoint from, QPoint to) {
  if (from == to) return;
  const QPoint step((to.x() > from.x()) - (to.x() < from.x()),
                    (to.y() > from.y()) - (to.y() < from.y()));
  painter.drawLine(from, to - step);
}

}  // namespace

QString statisticCountText(std::int16_t count) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, ": %d", static_cast<int>(count));
  return QString::fromLatin1(buffer);
}

StatisticsWindow::StatisticsWindow(const Session& session, QWidget* owner, QPoint at,
                                   const QString& title)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      session_(session) {
  setWindowTitle(title);
  setFixedSize(ClientWidth, ClientHeight);
  // The close box destroys the window; the owner learns of it through a guarded pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  setPalette(colours);
  requestDecorations(*this, WindowDecorations::ToolWindow);
  placeFrameAt(*this, at);
}

void StatisticsWindow::showEvent(QShowEvent* event) {
  // Just before it is mapped: the owner keeps the window (it goes with the owner), but Qt is
  // not told that it belongs to the owner's window, or a dialog over the owner would block it
  // too. The window manager is told once it is shown, so it stays in front of the owner.
  if (QWindow* handle = windowHandle()) handle->setTransientParent(nullptr);
  QWidget::showEvent(event);
  if (QWidget* owner = parentWidget()) {
    QMetaObject::invokeMethod(
        this, [this, owner] { keepInFrontOf(*this, *owner); }, Qt::QueuedConnection);
  }
}

bool StatisticsWindow::showsCurrentCounts() const {
  return painted_ && shownCounts_ == session_.statisticsCounts();
}

void StatisticsWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::white);
  const QFontMetrics metrics = painter.fontMetrics();

  for (int kind = 1; kind <= 8; ++kind) {
    const StatisticsRow& row = StatisticsLayout[kind - 1];
    const QString text = statisticCountText(session_.statisticsCounts()[kind]);
    const QPoint origin(row.textX, row.textY);
    painter.fillRect(QRect(origin, QSize(metrics.horizontalAdvance(text), metrics.height())),
                     Qt::white);
    painter.drawText(origin + QPoint(0, metrics.ascent()), text);

    // The outline covers pixels left..left+29 and top..top+29.
    painter.drawRect(row.boxLeft, row.boxTop, StatisticsBoxSize - 1, StatisticsBoxSize - 1);

    const auto& points = KindPictograms[kind - 1];
    auto at = [&row](PictogramPoint p) {
      return QPoint(row.boxLeft + p.x - 1, row.boxTop + p.y - 1);
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
      drawLineToward(painter, at(points[i - 1]), at(points[i]));
    }
  }
  shownCounts_ = session_.statisticsCounts();
  painted_ = true;
  ++paintCount_;
}

}  // namespace velmora

// Drawing the statistics window: for each kind its count, its box and its pictogram.
#include "shell/statistics_window.h"

#include <QPainter>
#include <cstdio>

#include "game/game.h"
#include "shell/statistics_layout.h"

namespace velmora {

QString statisticCountText(std::int16_t count) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, ": %d", static_cast<int>(count));
  return QString::fromLatin1(buffer);
}

StatisticsWindow::StatisticsWindow(const Game& game, QWidget* owner, QPoint at,
                                   const QString& title)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      game_(game) {
  setWindowTitle(title);
  setFixedSize(ClientWidth, ClientHeight);
  // The close box destroys the window; the owner learns of it through a guarded pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  setPalette(colours);
  move(at);
}

void StatisticsWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // One-pixel black lines without their end pixel, as the boxes and pictograms were drawn.
  QPen pen(Qt::black, 0);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.setBrush(Qt::white);
  const QFontMetrics metrics = painter.fontMetrics();

  for (int kind = 1; kind <= 8; ++kind) {
    const StatisticsRow& row = StatisticsLayout[kind - 1];
    const QString text = statisticCountText(game_.kindCounts[kind]);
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
      const QPoint from = at(points[i - 1]);
      const QPoint to = at(points[i]);
      if (from != to) painter.drawLine(from, to);
    }
  }
  ++paintCount_;
}

}  // namespace velmora

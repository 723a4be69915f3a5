// The font of the statistics window's counts, fitted to the room each count has.
#include "shell/count_font.h"

#include <QFontMetrics>
#include <QString>

#include "shell/fitting_font.h"
#include "ui/statistics_drawing.h"

namespace velmora {

namespace {

// Counts of up to three digits, each digit the widest; a longer count runs on past its room
// as it does at the default font.
bool fits(const QFont& font) {
  const QFontMetrics metrics(font);
  const QString widest = widestDigits(QString::fromStdString(statisticCountLabel(999)), metrics);
  return metrics.horizontalAdvance(widest) <= StatisticsCountRoom.width() &&
         metrics.height() <= StatisticsCountRoom.height();
}

}  // namespace

QFont fittingCountFont(const QFont& font) {
  return largestFittingFont(font, fits);
}

}  // namespace velmora

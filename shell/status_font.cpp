// The font of the status line, fitted to the room the line has.
#include "shell/status_font.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>

#include "base/level.h"
#include "render/status_text.h"

namespace velmora {

namespace {

// The widest status line there can be in `font`: the longest score, its digits all the
// widest digit, with either level's name.
bool fits(const QFont& font) {
  const QFontMetrics metrics(font);
  QChar widest = QLatin1Char('0');
  for (char digit = '0'; digit <= '9'; ++digit) {
    if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
      widest = QLatin1Char(digit);
  }
  int width = 0;
  for (std::int16_t level : {LevelBeginner, LevelExpert}) {
    QString line = QString::fromStdString(statusLine(-32768, level));
    for (QChar& c : line) {
      if (c.isDigit()) c = widest;
    }
    width = std::max(width, metrics.horizontalAdvance(line));
  }
  return width <= StatusRoom.width() && metrics.height() <= StatusRoom.height();
}

}  // namespace

QFont fittingStatusFont(const QFont& font) {
  if (fits(font)) return font;
  // Pixel sizes, one at a time down from the font's own height: the largest that fits.
  QFont smaller = font;
  for (int pixels = QFontMetrics(font).height(); pixels > 6; --pixels) {
    smaller.setPixelSize(pixels);
    if (fits(smaller)) return smaller;
  }
  smaller.setPixelSize(6);
  return smaller;
}

}  // namespace velmora

// The font of the status line, fitted to the room the line has.
#include "shell/status_font.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>

#include "base/level.h"
#include "render/status_text.h"
#include "shell/fitting_font.h"

namespace velmora {

namespace {

// The widest status line there can be in `font`: the longest score, its digits all the
// widest digit, with either level's name.
bool fits(const QFont& font) {
  const QFontMetrics metrics(font);
  int width = 0;
  for (std::int16_t level : {LevelBeginner, LevelExpert}) {
    const QString line = QString::fromStdString(statusLine(-32768, level));
    width = std::max(width, metrics.horizontalAdvance(widestDigits(line, metrics)));
  }
  return width <= StatusRoom.width() && metrics.height() <= StatusRoom.height();
}

}  // namespace

QFont fittingStatusFont(const QFont& font) {
  return largestFittingFont(font, fits);
}

}  // namespace velmora

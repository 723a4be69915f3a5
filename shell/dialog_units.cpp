// The dialogs' font and its base units.
#include "shell/dialog_units.h"

#include <QFontMetrics>
#include <QStringList>

namespace velmora {

QFont dialogFont() {
  QFont font;
  // "Helv" had Helvetica's metrics. Liberation Sans has them too and is a dependency of the
  // package, so it is asked for by its own name first: through "Helvetica" or "Arial"
  // fontconfig maps to whatever happens to be installed (Nimbus Sans makes every dialog a
  // fifth taller, DejaVu Sans cuts texts off), and the dialogs would look different on
  // every machine. Arimo has the same metrics; the rest are fallbacks for a build without it.
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                    QStringLiteral("Helvetica"), QStringLiteral("Arial"),
                    QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(10);
  return font;
}

int alphabetAverageWidth(const QFontMetrics& metrics) {
  // The dialog manager averaged the 52 letters, rounding to the nearest pixel, rather than
  // using the font's own average width: proportional fonts come out a pixel or so wider.
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return (width / 26 + 1) / 2;
}

DialogBaseUnits dialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  return {alphabetAverageWidth(metrics), metrics.height()};
}

}  // namespace velmora

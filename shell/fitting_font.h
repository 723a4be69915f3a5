// Making a font smaller until what it must show fits the room it has.
#pragma once

#include <QChar>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <functional>

namespace velmora {

// The digit that is widest in `metrics`: a number written with it all through is as wide as
// any number of that many digits can be.
QChar widestDigit(const QFontMetrics& metrics);

// `text` with every digit made the widest digit of `metrics`.
QString widestDigits(QString text, const QFontMetrics& metrics);

// `font` itself where `fits` holds for it; otherwise the largest pixel size of it below its
// own height for which `fits` holds, and 6 pixels where none does.
QFont largestFittingFont(const QFont& font, const std::function<bool(const QFont&)>& fits);

}  // namespace velmora

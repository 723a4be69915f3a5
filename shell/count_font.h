// The font of the statistics window's counts: the window's own, made smaller only where a
// count would run into the boxes beside it.
#pragma once

#include <QFont>
#include <QSize>
#include <algorithm>

#include "ui/placements.h"
#include "ui/statistics_layout.h"

namespace velmora {

// The room every count has: from its place to the boxes of the next column, or to the
// window's right edge, whichever is nearer, and down to the boxes of the next row.
inline constexpr QSize StatisticsCountRoom{
    std::min(StatisticsLayout[1].boxLeft - StatisticsLayout[0].textX,
             StatisticsClientWidth - StatisticsLayout[1].textX),
    StatisticsLayout[2].boxTop - StatisticsLayout[0].textY};

// `font` itself when a count of three digits, each the widest digit, fits in
// StatisticsCountRoom (every default desktop font does); otherwise the largest smaller size
// of it that fits, so that a large system font does not write counts over the pictograms.
QFont fittingCountFont(const QFont& font);

}  // namespace velmora

// The font of the status line: the client's own, made smaller only where its line would not fit.
#pragma once

#include <QFont>
#include <QPoint>
#include <QSize>

#include "render/picture.h"
#include "ui/placements.h"

namespace velmora {

// Where the status text starts in the client, and the room it has there: to the client's
// right and bottom edges.
inline constexpr QPoint StatusOrigin{StatusTextAt.x, StatusTextAt.y};
inline constexpr QSize StatusRoom{ImageWidth - StatusOrigin.x(), ImageHeight - StatusOrigin.y()};

// `font` itself when the widest status line there can be fits in StatusRoom (every default
// desktop font does); otherwise the largest smaller size of it that fits, so that a large
// system font does not cut the level name off.
QFont fittingStatusFont(const QFont& font);

}  // namespace velmora

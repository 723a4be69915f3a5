// The window icon, made from the program's 32 x 32 icon pixels.
#pragma once

#include <QIcon>

namespace velmora {

QIcon programIcon();

}  // namespace velmora

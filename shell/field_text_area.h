// Where a one-line text field lays out its text.
#pragma once

#include <QRect>

class QLineEdit;

namespace velmora {

// The room `field` draws its text in, in its own coordinates, as the field itself works it
// out: inside its frame and text margins, less the blank it keeps on each side of the text.
QRect fieldTextArea(const QLineEdit& field);

}  // namespace velmora

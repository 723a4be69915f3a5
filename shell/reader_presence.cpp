// Following Qt's accessibility switch.
#include "shell/reader_presence.h"

#include <utility>

namespace velmora {

// Registers with Qt before reading the current state, so that a switch after that reading reaches
// the callback too, until the destructor unregisters it.
ReaderPresence::ReaderPresence(std::function<void(bool)> changed) : changed_(std::move(changed)) {
  QAccessible::installActivationObserver(this);
  changed_(QAccessible::isActive());
}

ReaderPresence::~ReaderPresence() {
  QAccessible::removeActivationObserver(this);
}

void ReaderPresence::accessibilityActiveChanged(bool active) {
  changed_(active);
}

}  // namespace velmora

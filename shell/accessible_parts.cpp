// The made children's registration and lookup, and changes kept from assistive technology.
#include "shell/accessible_parts.h"

namespace velmora {

// Keeps one Qt id per child index, 0 until that child is first asked for; Qt's registry holds the
// interfaces until the destructor deletes them by id.
MadeChildren::~MadeChildren() {
  for (QAccessible::Id id : ids_) {
    if (id != 0) QAccessible::deleteAccessibleInterface(id);
  }
}

QAccessibleInterface* MadeChildren::at(int index,
                                       const std::function<QAccessibleInterface*(int)>& make) {
  if (index < 0) return nullptr;
  const auto slot = static_cast<std::size_t>(index);
  // Asking for index 5 first makes six slots, the five before it still 0.
  if (slot >= ids_.size()) ids_.resize(slot + 1, 0);
  if (ids_[slot] == 0) ids_[slot] = QAccessible::registerAccessibleInterface(make(index));
  return QAccessible::accessibleInterface(ids_[slot]);
}

int MadeChildren::indexOf(const QAccessibleInterface* child) const {
  for (std::size_t slot = 0; slot < ids_.size(); ++slot) {
    // Unmade slots are skipped, so searching creates no child.
    if (ids_[slot] != 0 && QAccessible::accessibleInterface(ids_[slot]) == child)
      return static_cast<int>(slot);
  }
  return -1;
}

void untold(const std::function<void()>& change) {
  // An update handler of Qt's takes every accessibility event in place of the platform's
  // bridge; this one drops them, and the one before it is back however `change` ends.
  struct Untold {
    QAccessible::UpdateHandler before = QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
    Untold() = default;
    Untold(const Untold&) = delete;
    Untold& operator=(const Untold&) = delete;
    ~Untold() { QAccessible::installUpdateHandler(before); }
  } untold;
  change();
}

}  // namespace velmora

// Keys passed from an owned window to its owner while the player means the owner.
#include "shell/owner_keys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace velmora {

OwnerKeys::OwnerKeys(QWidget& owned, QWidget& owner)
    : QObject(&owned), owned_(owned), owner_(&owner) {
  hadKeyboard_ = QGuiApplication::focusWindow() != nullptr &&
                 QGuiApplication::focusWindow() == owned.windowHandle();
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &OwnerKeys::keyboardMoved);
  // A window's presses and keys reach its native window first; its shortcut overrides go to
  // the window's focus object, the owned window itself.
  owned.installEventFilter(this);
  if (QWindow* handle = owned.windowHandle()) handle->installEventFilter(this);
  if (QWindow* handle = owner.window()->windowHandle()) handle->installEventFilter(this);
}

bool OwnerKeys::ownersOwn(const QWindow* window) const {
  const QWindow* owner = owner_ != nullptr ? owner_->window()->windowHandle() : nullptr;
  if (owner == nullptr || window == owner || window == owned_.windowHandle()) return false;
  for (const QWindow* up = window; up != nullptr; up = up->transientParent()) {
    if (up == owner) return true;
  }
  return false;
}

void OwnerKeys::keyboardMoved(QWindow* now) {
  if (now == nullptr) return;
  if (now == owned_.windowHandle()) {
    // Given back after one of the owner's menus or dialogs: the player was using the owner.
    // The first time, the window has just opened and keeps the keys.
    toOwner_ = hadKeyboard_ && ownersWindowHadKeyboard_;
    hadKeyboard_ = true;
  } else if (owner_ != nullptr && now == owner_->window()->windowHandle()) {
    // The owner has the keys itself.
    toOwner_ = false;
  }
  // Noted now: a dialog is gone by the time the keyboard comes back from it.
  ownersWindowHadKeyboard_ = ownersOwn(now);
}

bool OwnerKeys::eventFilter(QObject* watched, QEvent* event) {
  const bool atOwned = watched == owned_.windowHandle() || watched == &owned_;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (watched != &owned_) toOwner_ = !atOwned;
      return false;
    case QEvent::ShortcutOverride:
      // Left unclaimed, the owner's shortcuts take it: Qt gives a tool window's owner its
      // shortcuts while the tool window has the keys.
      return toOwner_ && watched == &owned_;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // An open menu takes the keys wherever they arrive; a dialog keeps them from the owner.
      if (!toOwner_ || watched != owned_.windowHandle() || owner_ == nullptr ||
          QApplication::activePopupWidget() != nullptr ||
          QApplication::activeModalWidget() != nullptr)
        return false;
      QWidget* window = owner_->window();
      QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
      QCoreApplication::sendEvent(target, event);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace velmora

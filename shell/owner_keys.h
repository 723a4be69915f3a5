// Keys meant for an owner that the compositor gives to a window it owns.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace velmora {

// Passes the keys that reach `owned` to `owner` whenever the player last chose the owner. A
// compositor may never give the keyboard to a window while a window it owns is shown (Weston
// activates the owned window instead: after a click on the owner, after the owner's menu or
// dialog closes), so the keys the player types for the owner arrive in the owned window.
// The player chooses the owner by a press on it or by using one of its menus or dialogs, and
// `owned` by a press on it or by moving the keyboard to it from the owner (a window
// switcher); keys typed then stay there. Passed on, a key reaches the owner's shortcuts (its
// menus' letters) and then the owner's focus widget, as if typed there. A child of `owned`.
class OwnerKeys final : public QObject {
  // Found among the owned window's children by its type.
  Q_OBJECT

 public:
  OwnerKeys(QWidget& owned, QWidget& owner);

  // Whether the keys that reach the owned window go to the owner now.
  bool toOwner() const { return toOwner_; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void keyboardMoved(QWindow* now);
  bool ownersOwn(const QWindow* window) const;

  QWidget& owned_;
  QPointer<QWidget> owner_;
  // Whether the window that held the keyboard last was one of the owner's menus or dialogs.
  bool ownersWindowHadKeyboard_ = false;
  bool hadKeyboard_ = false;
  bool toOwner_ = false;
};

}  // namespace velmora

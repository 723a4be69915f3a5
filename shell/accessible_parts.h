// Pieces the program's own accessible interfaces share: an object without a QObject of its
// own (a board cell, a count, a line of a dialog), the children a parent makes of them, and
// the factory that gives a kind of object its interface.
#pragma once

#include <QAccessible>
#include <QWidget>
#include <functional>
#include <vector>

namespace velmora {

// A leaf with no object and no children of its own; what it says, where and in what role is
// its subclass's.
class LeafAccessible : public QAccessibleInterface {
 public:
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}
};

// A leaf read as a line of text of a window: read-only, and invisible while that window is
// hidden or gone.
class TextLineAccessible : public LeafAccessible {
 public:
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State s;
    const QWidget* window = shownIn();
    s.invisible = window == nullptr || !window->isVisible();
    s.readOnly = true;
    return s;
  }

 protected:
  // The window the line is read in; null once it is gone.
  virtual const QWidget* shownIn() const = 0;
};

// Makes `widget` an object for assistive technology alone: no size, no focus, no mouse.
inline void keepOutOfSight(QWidget& widget) {
  widget.setGeometry(0, 0, 0, 0);
  widget.setFocusPolicy(Qt::NoFocus);
  widget.setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The leaves a parent interface makes as they are asked for, registered with Qt so that
// assistive technology can address them, and deleted with the parent.
class MadeChildren {
 public:
  MadeChildren() = default;
  MadeChildren(const MadeChildren&) = delete;
  MadeChildren& operator=(const MadeChildren&) = delete;
  ~MadeChildren();

  // Child `index`, made by `make(index)` the first time.
  QAccessibleInterface* at(int index, const std::function<QAccessibleInterface*(int)>& make);
  // Its index, or -1 for an interface not made here.
  int indexOf(const QAccessibleInterface* child) const;

 private:
  std::vector<QAccessible::Id> ids_;
};

// Runs `change` with nothing of it told to assistive technology. For a change to a window not
// shown yet: a reader told of it at once reads it as news before the window, and again with
// the window, which shows it as it stands by then.
void untold(const std::function<void()>& change);

// Gives every `Object` the accessible interface `Interface` (made from an `Object*`), from
// the first call on; later calls do nothing.
template <class Object, class Interface>
void installAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
      if (auto* found = qobject_cast<Object*>(object)) return new Interface(found);
      return nullptr;
    });
    return true;
  }();
  (void)installed;
}

}  // namespace velmora

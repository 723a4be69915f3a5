// Pieces the program's own accessible interfaces share: an object without a QObject of its
// own (a board cell, a count, a line of a dialog), and the children a parent makes of them.
#pragma once

#include <QAccessible>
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

}  // namespace velmora

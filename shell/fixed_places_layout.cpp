// Widgets at fixed places of a client, below the window's contents margins.
#include "shell/fixed_places_layout.h"

#include <QWidget>

namespace velmora {

FixedPlacesLayout::FixedPlacesLayout(QWidget& window, QSize client)
    : QLayout(&window), client_(client) {
  // The client starts at the window's contents rectangle, with nothing of the style's own.
  setContentsMargins(0, 0, 0, 0);
  setSizeConstraint(QLayout::SetFixedSize);
}

FixedPlacesLayout::~FixedPlacesLayout() {
  for (const Placed& placed : placed_)
    delete placed.item;
}

void FixedPlacesLayout::addWidgetAt(QWidget* widget, QRect place) {
  addChildWidget(widget);
  placed_.push_back({new QWidgetItem(widget), place});
  invalidate();
}

// An item given without a place goes to the client's corner.
void FixedPlacesLayout::addItem(QLayoutItem* item) {
  placed_.push_back({item, QRect(QPoint(0, 0), item->sizeHint())});
  invalidate();
}

int FixedPlacesLayout::count() const {
  return static_cast<int>(placed_.size());
}

QLayoutItem* FixedPlacesLayout::itemAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return placed_[static_cast<std::size_t>(index)].item;
}

QLayoutItem* FixedPlacesLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = placed_[static_cast<std::size_t>(index)].item;
  placed_.erase(placed_.begin() + index);
  invalidate();
  return item;
}

QSize FixedPlacesLayout::sizeHint() const {
  return client_;
}

QSize FixedPlacesLayout::minimumSize() const {
  return client_;
}

void FixedPlacesLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  for (const Placed& placed : placed_) {
    const QRect at = placed.place.translated(rect.topLeft());
    // A widget takes exactly its place, hidden or not, whatever margins the style gives it.
    if (QWidget* widget = placed.item->widget())
      widget->setGeometry(at);
    else
      placed.item->setGeometry(at);
  }
}

}  // namespace velmora

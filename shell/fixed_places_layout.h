// A layout that keeps each widget at a fixed place of a client of fixed size.
#pragma once

#include <QLayout>
#include <QRect>
#include <QSize>
#include <vector>

namespace velmora {

// Lays out a window's client: each widget at its own place, in the client's coordinates, the
// client starting where the window's contents margins leave off (below the window's own title
// bar, where it has one). The window takes the client's size and its margins, and keeps it.
class FixedPlacesLayout final : public QLayout {
 public:
  FixedPlacesLayout(QWidget& window, QSize client);
  ~FixedPlacesLayout() override;

  // Puts `widget`, a child of the window, at `place` of the client.
  void addWidgetAt(QWidget* widget, QRect place);

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  struct Placed {
    QLayoutItem* item;
    QRect place;
  };
  QSize client_;
  std::vector<Placed> placed_;
};

}  // namespace velmora

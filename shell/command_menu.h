// The menu bar built from the menu table, with its entries addressed by command id.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>

class QAction;
class QMenuBar;
class QWidget;

namespace velmora {

struct CheckMarks;

class CommandMenu : public QObject {
  Q_OBJECT

 public:
  // Fills `bar` from MenuTable; the Help command is an item of the bar at its right end.
  explicit CommandMenu(QMenuBar& bar);

  // The entry of `id`, or null for ids the menu does not hold.
  QAction* action(std::uint16_t id) const;
  bool isChecked(std::uint16_t id) const;
  void setChecked(std::uint16_t id, bool checked);
  // Sets every checkable entry's mark as the session holds them.
  void showMarks(const CheckMarks& marks);
  // Keys typed into `client` (the window's keyboard focus) while an item of the bar itself
  // stands lit after its neighbour's popup closed go to the bar, as they would had the bar
  // been opened by the keyboard.
  void passKeysWhileLit(QWidget& client);

 signals:
  // An entry was chosen; its check mark is still as it was before the choice (the session's
  // command sets the marks). A command of
  // the bar itself is reported once the bar has finished with the key or click that chose it.
  void commandChosen(std::uint16_t id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void noteLitCommand();

  QMenuBar& bar_;
  QWidget* client_ = nullptr;
  // The bar's own item left lit by a closing popup, while it stays the bar's current item.
  QAction* litCommand_ = nullptr;
  std::array<QAction*, 10> actions_{};
};

}  // namespace velmora

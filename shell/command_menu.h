// The menu bar built from the menu resource, with its entries addressed by command id.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>

class QAction;
class QMenuBar;
class QToolButton;

namespace velmora {

class CommandMenu : public QObject {
  Q_OBJECT

 public:
  // Fills `bar` from GenericMenu; the Help command goes into the bar's right corner.
  explicit CommandMenu(QMenuBar& bar);

  // The entry of `id`, or null for ids the menu does not hold.
  QAction* action(std::uint16_t id) const;
  bool isChecked(std::uint16_t id) const;
  void setChecked(std::uint16_t id, bool checked);
  QToolButton* helpButton() const { return helpButton_; }

 signals:
  // An entry was chosen; its check mark is still as it was before the choice.
  void commandChosen(std::uint16_t id);

 private:
  std::array<QAction*, 10> actions_{};
  QToolButton* helpButton_ = nullptr;
};

}  // namespace velmora

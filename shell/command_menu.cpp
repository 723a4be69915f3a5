// Building the menu bar from its resource and turning choices into command ids.
#include "shell/command_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "shell/menu_resource.h"

namespace velmora {

CommandMenu::CommandMenu(QMenuBar& bar) : QObject(&bar) {
  auto addEntry = [this](QAction* action, std::uint16_t id, bool checkable, bool checked) {
    action->setCheckable(checkable);
    action->setChecked(checked);
    action->setData(id);
    actions_[id] = action;
    connect(action, &QAction::triggered, this, [this, action, id] {
      // Qt flips a checkable entry by itself before it reports the choice; the
      // commands flip their own marks, so the automatic flip is taken back first.
      if (action->isCheckable()) action->setChecked(!action->isChecked());
      emit commandChosen(id);
    });
  };

  for (const MenuBarResource& item : GenericMenu) {
    if (item.entries.empty()) {
      auto* action = new QAction(QString::fromUtf8(item.text), this);
      addEntry(action, item.id, false, false);
      if (item.helpItem) {
        // A menu bar has no right-aligned entries of its own, so the Help command is a
        // flat button in the bar's right corner. Its "&" text gives it Alt+H, as the
        // bar's own mnemonics give Alt+F, Alt+O and Alt+G.
        helpButton_ = new QToolButton(&bar);
        helpButton_->setText(action->text());
        helpButton_->setAutoRaise(true);
        helpButton_->setFocusPolicy(Qt::NoFocus);
        connect(helpButton_, &QToolButton::clicked, action, &QAction::trigger);
        bar.setCornerWidget(helpButton_, Qt::TopRightCorner);
      } else {
        bar.addAction(action);
      }
      continue;
    }
    QMenu* menu = bar.addMenu(QString::fromUtf8(item.text));
    for (const MenuEntryResource& entry : item.entries) {
      if (entry.text == nullptr) {
        menu->addSeparator();
        continue;
      }
      addEntry(menu->addAction(QString::fromUtf8(entry.text)), entry.id, entry.checkable,
               entry.checked);
    }
  }
}

QAction* CommandMenu::action(std::uint16_t id) const {
  return id < actions_.size() ? actions_[id] : nullptr;
}

bool CommandMenu::isChecked(std::uint16_t id) const {
  const QAction* entry = action(id);
  return entry != nullptr && entry->isChecked();
}

void CommandMenu::setChecked(std::uint16_t id, bool checked) {
  if (QAction* entry = action(id)) entry->setChecked(checked);
}

}  // namespace velmora

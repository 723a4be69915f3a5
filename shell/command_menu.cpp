// Building the menu bar from the menu table and turning choices into command ids.
#include "shell/command_menu.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "session/session_update.h"
#include "shell/menu_style.h"
#include "ui/menu_table.h"

namespace velmora {

namespace {

// The mnemonic letter of a text with "&", upper case; null without one.
QChar mnemonicOf(const QString& text) {
  const qsizetype at = text.indexOf(QLatin1Char('&'));
  return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
}

}  // namespace

CommandMenu::CommandMenu(QMenuBar& bar) : QObject(&bar), bar_(bar) {
  bar.setAccessibleName(QStringLiteral("Menu"));
  auto addEntry = [this](QAction* action, std::uint16_t id, bool checkable, bool checked,
                         bool ofTheBar) {
    action->setCheckable(checkable);
    action->setChecked(checked);
    action->setData(id);
    actions_[id] = action;
    connect(action, &QAction::triggered, this, [this, action, id, ofTheBar] {
      // Qt flips a checkable entry by itself before it reports the choice; the
      // commands flip their own marks, so the automatic flip is taken back first.
      if (action->isCheckable()) action->setChecked(!action->isChecked());
      // Chosen, a lit item of the bar is done with; the keys are the board's again.
      litCommand_ = nullptr;
      if (ofTheBar) {
        // The bar still shows the item chosen and may hold the keyboard; the command (a
        // dialog) comes once it has let go, as it does after a popup's entry.
        QMetaObject::invokeMethod(
            this, [this, id] { emit commandChosen(id); }, Qt::QueuedConnection);
      } else {
        emit commandChosen(id);
      }
    });
  };

  std::vector<QMenu*> menus;
  for (const MenuBarItem& item : MenuTable) {
    if (item.entries.empty()) {
      // A command of the bar itself; the separator before the Help item moves it, and
      // whatever follows, to the bar's right end (see MenuStyle).
      if (item.helpItem) bar.addSeparator();
      auto* action = new QAction(QString::fromUtf8(item.text), &bar);
      addEntry(action, item.id, false, false, true);
      bar.addAction(action);
      continue;
    }
    QMenu* menu = bar.addMenu(QString::fromUtf8(item.text));
    // A popup is read by the name of its item on the bar.
    menu->setAccessibleName(QString::fromUtf8(item.text).remove(QLatin1Char('&')));
    menus.push_back(menu);
    for (const MenuEntry& entry : item.entries) {
      if (entry.text == nullptr) {
        menu->addSeparator();
        continue;
      }
      addEntry(menu->addAction(QString::fromUtf8(entry.text)), entry.id, entry.checkable,
               entry.checked, false);
    }
  }

  // Made after the popups, so that it outlives them when the bar goes.
  auto* style = new MenuStyle;
  style->setParent(&bar);
  bar.setStyle(style);
  for (QMenu* menu : menus)
    menu->setStyle(style);
  bar.installEventFilter(this);
  for (QMenu* menu : menus) {
    // A popup left for an item of the bar itself (an arrow key, or the mouse moving onto it)
    // leaves that item lit with no popup to hold the keys; see passKeysWhileLit.
    connect(menu, &QMenu::aboutToHide, this, [this] {
      QMetaObject::invokeMethod(this, &CommandMenu::noteLitCommand, Qt::QueuedConnection);
    });
  }
  connect(&bar, &QMenuBar::hovered, this, [this](QAction* action) {
    if (action != litCommand_) litCommand_ = nullptr;
  });
}

void CommandMenu::passKeysWhileLit(QWidget& client) {
  client.installEventFilter(this);
  client_ = &client;
}

void CommandMenu::noteLitCommand() {
  // Left for an item without a popup, while the bar does not hold the keyboard itself.
  QAction* active = bar_.activeAction();
  litCommand_ = active != nullptr && active->menu() == nullptr && !bar_.hasFocus() &&
                        QApplication::activePopupWidget() == nullptr
                    ? active
                    : nullptr;
}

bool CommandMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::KeyPress && litCommand_ != nullptr) {
    // The client's keys while an item of the bar stands lit without a popup are the bar's,
    // as they are when the bar holds the keyboard: Enter chooses the item, the arrows go on
    // along the bar, Esc lets go. None of them reaches the board.
    if (bar_.activeAction() != litCommand_ || QApplication::activePopupWidget() != nullptr) {
      litCommand_ = nullptr;
      return false;
    }
    QCoreApplication::sendEvent(&bar_, event);
    return true;
  }
  if (watched == &bar_ && event->type() == QEvent::Paint && litCommand_ != nullptr &&
      bar_.activeAction() != litCommand_) {
    // The bar repaints whenever its current item changes: the lit item has gone.
    litCommand_ = nullptr;
  }
  // With the bar in keyboard mode (Alt tapped) and no popup open, a bar item's letter opens
  // its popup; for an item without a popup the bar would only highlight it. It is chosen
  // instead, through the bar's own Enter.
  if (watched != &bar_ || event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->text().size() != 1 || (key->modifiers() & ~(Qt::AltModifier | Qt::ShiftModifier)))
    return false;
  QAction* active = bar_.activeAction();
  if (active != nullptr && active->menu() != nullptr && active->menu()->isVisible()) return false;
  const QChar letter = key->text().at(0).toUpper();
  QAction* match = nullptr;
  for (QAction* item : bar_.actions()) {
    if (item->isSeparator() || !item->isVisible() || mnemonicOf(item->text()) != letter) continue;
    if (match != nullptr || item->menu() != nullptr) return false;  // a popup's, or a clash
    match = item;
  }
  if (match == nullptr) return false;
  bar_.setActiveAction(match);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(&bar_, &enter);
  return true;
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

void CommandMenu::showMarks(const CheckMarks& marks) {
  // An entry's place in the table is its command id: every press shows the marks, and
  // reading the id back out of the entry's data costs more than the rest of it.
  for (std::uint16_t id = 0; id < actions_.size(); ++id) {
    QAction* entry = actions_[id];
    if (entry != nullptr && entry->isCheckable()) entry->setChecked(marks.of(id));
  }
}

}  // namespace velmora

// The menu's style: right-aligned items after a bar separator, no empty check boxes, the
// bar's item lit while the bar holds the keyboard.
#include "shell/menu_style.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace velmora {

namespace {

// A fresh copy of the style the application runs with, for the proxy to own.
QStyle* applicationStyleCopy() {
  if (QStyle* copy = QStyleFactory::create(QApplication::style()->name())) return copy;
  return nullptr;  // the proxy then takes the platform's default style
}

}  // namespace

MenuStyle::MenuStyle() : QProxyStyle(applicationStyleCopy()) {}

int MenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
  if (hint == SH_DrawMenuBarSeparator) return 1;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
  if (element == CE_MenuBarItem && widget != nullptr && widget->hasFocus()) {
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
      if ((item->state & State_Selected) && !(item->state & State_Sunken)) {
        // The bar has the keyboard (a lone Alt, or Esc out of a popup): the item that Enter,
        // Down or an arrow acts on is drawn lit, as it is while its popup is open. An item
        // under the mouse alone, with the keyboard elsewhere, keeps the style's own look.
        QStyleOptionMenuItem lit(*item);
        lit.state |= State_Sunken;
        QProxyStyle::drawControl(element, &lit, painter, widget);
        return;
      }
    }
  }
  if (element == CE_MenuItem) {
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
      if (item->checkType != QStyleOptionMenuItem::NotCheckable && !item->checked) {
        // Drawn as an entry without a mark; its text stays where a marked one's is.
        QStyleOptionMenuItem unmarked(*item);
        unmarked.checkType = QStyleOptionMenuItem::NotCheckable;
        QProxyStyle::drawControl(element, &unmarked, painter, widget);
        return;
      }
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

}  // namespace velmora

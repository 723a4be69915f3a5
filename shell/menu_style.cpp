// The menu's style: right-aligned items after a bar separator, no empty check boxes.
#include "shell/menu_style.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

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

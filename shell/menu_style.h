// The look of the menu bar and its popups: Help at the bar's right end, marks only when on,
// the chosen bar item lit while the bar holds the keyboard.
#pragma once

#include <QProxyStyle>

namespace velmora {

// The application's own style, with three changes for the menu:
// - a separator in a menu bar puts the items after it at the bar's right end;
// - an entry that can carry a mark but does not shows nothing where the mark goes;
// - while the bar has the keyboard focus, its current item is drawn as an open one is.
class MenuStyle : public QProxyStyle {
  Q_OBJECT

 public:
  MenuStyle();

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

}  // namespace velmora

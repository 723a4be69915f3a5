// The text room of a one-line field, from the style's own contents rectangle.
#include "shell/field_text_area.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace velmora {

QRect fieldTextArea(const QLineEdit& field) {
  QStyleOptionFrame option;
  option.initFrom(&field);
  option.rect = field.rect();
  option.lineWidth = field.hasFrame()
                         ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field)
                         : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  option.features = QStyleOptionFrame::None;
  const QRect contents =
      field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field) -
      field.textMargins();
  constexpr int InnerMargin = 2;  // the field's own blank on each side of its text
  return contents.adjusted(InnerMargin, 0, -InnerMargin, 0);
}

}  // namespace velmora

// The name field's limits: its visible width and the bytes a name can hold.
#include "shell/fitting_name_validator.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

#include "shell/field_text_area.h"

namespace velmora {

FittingNameValidator::FittingNameValidator(QLineEdit& field, int maxBytes)
    : QValidator(&field), field_(field), maxBytes_(maxBytes), accepted_(field.text()) {
  connect(&field, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
}

bool FittingNameValidator::fits(const QString& text) const {
  const int room = fieldTextArea(field_).width();

  // The text's width as the field lays it out, trailing blanks included, with the room the
  // field keeps for glyphs that overhang and for the cursor.
  QTextLayout layout(text, field_.font());
  QTextOption textOption = layout.textOption();
  textOption.setFlags(QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(textOption);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  const QFontMetrics metrics(field_.font());
  const int used = std::max(0, -metrics.minLeftBearing()) + qRound(line.naturalTextWidth()) + 1 +
                   std::max(0, -metrics.minRightBearing());
  return used <= room;
}

QValidator::State FittingNameValidator::validate(QString& input, int& position) const {
  const auto within = [this](const QString& text) {
    return text.toUtf8().size() <= maxBytes_ && fits(text);
  };
  if (within(input)) return Acceptable;

  // What the edit inserted: the input less what it shares with the text before it at both ends.
  const QString& before = accepted_;
  qsizetype prefix = 0;
  while (prefix < input.size() && prefix < before.size() && input[prefix] == before[prefix])
    ++prefix;
  qsizetype suffix = 0;
  while (suffix < input.size() - prefix && suffix < before.size() - prefix &&
         input[input.size() - 1 - suffix] == before[before.size() - 1 - suffix])
    ++suffix;
  QString inserted = input.mid(prefix, input.size() - prefix - suffix);
  const QString head = input.left(prefix);
  const QString tail = input.right(suffix);

  // Of what was inserted, as much as still fits, whole characters only.
  while (!inserted.isEmpty() && !within(head + inserted + tail)) {
    qsizetype cut = inserted.size() - 1;
    if (cut > 0 && inserted[cut].isLowSurrogate() && inserted[cut - 1].isHighSurrogate()) --cut;
    inserted.truncate(cut);
  }
  const QString kept = head + inserted + tail;
  if (!within(kept)) return Invalid;  // nothing inserted fits: the edit is refused
  input = kept;
  position = static_cast<int>(prefix + inserted.size());
  return Acceptable;
}

}  // namespace velmora

// The name-entry dialog, whose field writes the player name as it changes.
#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <string_view>

#include "scores/high_scores.h"
#include "shell/accessible_parts.h"
#include "shell/dialog_window.h"
#include "shell/dialogs.h"
#include "shell/fitting_name_validator.h"
#include "shell/line_field_accessible.h"
#include "ui/dialog_tables.h"

namespace velmora {

namespace {

void storeName(HighScores& highScores, const QLineEdit& field) {
  const QByteArray utf8 = field.text().toUtf8();
  setPlayerName(highScores,
                std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace

void runNameEntryDialog(QWidget* owner, HighScores& highScores, const std::string& toldFirst) {
  installLineFieldAccessibility();
  // Built untold, as the selection below: the field's text and caret, set before the dialog
  // shows, would otherwise be read as news of the field once it has the focus.
  DialogWindow* dialog = nullptr;
  QLineEdit* field = nullptr;
  untold([owner, &dialog, &field] {
    dialog = new DialogWindow(nameEntryTemplate(), owner);
    field = static_cast<QLineEdit*>(dialog->control(NameFieldId));
    // The field does not scroll: it takes no more than its width shows, and no more than the
    // name holds, 14 characters and 14 bytes of UTF-8 (letters beyond ASCII take more than
    // one), so that it always shows the whole name that will be stored.
    field->setMaxLength(PlayerNameMaxLength);
    field->setValidator(new FittingNameValidator(*field, PlayerNameMaxLength));
  });
  // The greeting, the template's first text, is what a screen reader reads with the dialog's
  // title, after the end of the game when a full board ended it: told with the dialog, the
  // two come in this order whichever event a screen reader takes first. The field and its
  // label follow with the focus.
  const std::size_t greeting = controlIndex(nameEntryTemplate(), ControlRole::Text);
  if (auto* label = qobject_cast<QLabel*>(dialog->controls()[greeting])) {
    if (toldFirst.empty()) {
      // Readers pass over a text of fewer than three words in a dialog ("Congratulations !")
      // and read the dialog's description in its place.
      dialog->setAccessibleDescription(label->text());
    } else {
      // With the game's end before it, the greeting is long enough to be read as the
      // dialog's text. Not as the description too: Orca 48 reads a dialog's description
      // twice, as its text and again after it.
      label->setAccessibleName(QString::fromStdString(toldFirst) + QLatin1Char(' ') +
                               label->text());
    }
  }
  // Named for assistive technology, and labelled by the text above it.
  field->setAccessibleName(QStringLiteral("Your name"));
  const std::size_t asks = controlIndex(nameEntryTemplate(), ControlRole::NameLabel);
  if (auto* label = qobject_cast<QLabel*>(dialog->controls()[asks])) label->setBuddy(field);

  // Every change is copied at once, and once more at
  // the end so that however the dialog ends the name is the field's last text.
  QObject::connect(field, &QLineEdit::textChanged, dialog,
                   [&highScores, field] { storeName(highScores, *field); });
  QObject::connect(dialog, &QDialog::finished, dialog,
                   [&highScores, field] { storeName(highScores, *field); });

  // Typing replaces the starting text; OK alone keeps it. The selection is a screen reader's
  // to read with the field when the shown dialog gives it the focus: told now, it would read
  // the name before the dialog, and once more with the field.
  field->setFocus();
  untold([field] { field->selectAll(); });
  // The field's focus notification copied its text: OK without typing stores it.
  storeName(highScores, *field);
  execAndDispose(dialog);
}

}  // namespace velmora

// The About and Help dialogs: fixed text and OK.
#include <QWidget>

#include "shell/dialog_window.h"
#include "shell/dialogs.h"
#include "ui/dialog_tables.h"

namespace velmora {

void runInfoDialog(QWidget* owner, InfoDialog which) {
  auto* dialog =
      new DialogWindow(which == InfoDialog::About ? aboutTemplate() : helpTemplate(), owner);
  // The dialog itself holds the keyboard, so OK shows no focus ring and Space does nothing;
  // Enter still ends it through OK, the default button. Tab moves the focus to OK.
  // Its one line is too short for a screen reader to read it as the dialog's text; the
  // description is read instead.
  if (which == InfoDialog::Help) dialog->setAccessibleDescription(QStringLiteral("VELMORA help"));
  dialog->setFocus();
  execAndDispose(dialog);
}

}  // namespace velmora

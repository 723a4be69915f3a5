// The About and Help dialogs: fixed text and OK.
#include <QWidget>

#include "shell/dialog_templates.h"
#include "shell/dialogs.h"
#include "shell/template_dialog.h"

namespace velmora {

void runInfoDialog(QWidget* owner, InfoDialog which) {
  auto* dialog =
      new TemplateDialog(which == InfoDialog::About ? aboutTemplate() : helpTemplate(), owner);
  // The dialog itself holds the keyboard, so OK shows no focus ring and Space does nothing;
  // Enter still ends it through OK, the default button. Tab moves the focus to OK.
  dialog->setFocus();
  execAndDispose(dialog);
}

}  // namespace velmora

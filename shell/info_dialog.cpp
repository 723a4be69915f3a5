// The About and Help dialogs: fixed text and OK.
#include <QWidget>

#include "shell/dialog_templates.h"
#include "shell/dialogs.h"
#include "shell/template_dialog.h"

namespace velmora {

void runInfoDialog(QWidget* owner, InfoDialog which) {
  auto* dialog =
      new TemplateDialog(which == InfoDialog::About ? aboutTemplate() : helpTemplate(), owner);
  // The focus starts on OK, so Enter and Space both end the dialog.
  dialog->control(DialogOkId)->setFocus();
  execAndDispose(dialog);
}

}  // namespace velmora

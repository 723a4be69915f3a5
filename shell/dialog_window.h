// The window that shows a dialog template: modal, built fresh, ended only by its OK button.
#pragma once

#include <QDialog>
#include <vector>

#include "shell/dialog_units.h"
#include "ui/template_format.h"

namespace velmora {

// Built fresh for every showing, placed in dialog units of its own font relative to the
// owner's top-left corner, with every control placed absolutely as the template says.
// It ends through OK (a click, or Enter on its default button) or a window-manager close,
// which counts as OK; Esc and every other rejection leave it open. A key held down since
// before it opened does nothing in it.
class DialogWindow : public QDialog {
  Q_OBJECT

 public:
  DialogWindow(const DialogTemplate& dialogTemplate, QWidget* owner);

  // The first control with this id, or null.
  QWidget* control(int id) const;
  // Every control in template order.
  const std::vector<QWidget*>& controls() const { return controls_; }
  DialogBaseUnits baseUnits() const { return units_; }

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* makeControl(const ControlTemplate& control);

  DialogBaseUnits units_;
  std::vector<QWidget*> controls_;
  std::vector<int> ids_;
  QObject* watchedWindow_ = nullptr;
  // The keys whose press this dialog received and whose release it has not yet seen.
  std::vector<int> pressedHere_;
  // The latest release of a key not pressed here, and when it came.
  struct KeyRelease {
    int key = 0;
    quint64 timestamp = 0;
  };
  KeyRelease foreignRelease_;
};

// Runs the dialog modally, then deletes it unless its owner was destroyed meanwhile and
// took it along.
void execAndDispose(DialogWindow* dialog);

}  // namespace velmora

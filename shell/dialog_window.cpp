// A modal dialog built from a template, which only its OK button ends.
#include "shell/dialog_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <algorithm>

#include "shell/fixed_places_layout.h"
#include "shell/reading_lines.h"
#include "shell/window_focus.h"
#include "shell/window_frame.h"
#include "ui/dialog_tables.h"

namespace velmora {

namespace {

QString textOf(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A caption but no close box, no system menu; a window manager may still add its own.
constexpr Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// The templates place a dialog relative to its owner's client area: for a main window
// that is the widget below the menu bar.
const QWidget* clientArea(const QWidget* owner) {
  if (const auto* window = qobject_cast<const QMainWindow*>(owner)) {
    if (const QWidget* central = window->centralWidget()) return central;
  }
  return owner;
}

// Qt may make a dialog's accessible interface while the dialog is still being built, before
// its lines are set (Qt 6.8 does), and keeps it for the dialog's life; so the reading by
// lines is made Qt's choice for dialogs before any dialog is made.
QWidget* withReadingLines(QWidget* owner) {
  installReadingLines();
  return owner;
}

}  // namespace

DialogWindow::DialogWindow(const DialogTemplate& dialogTemplate, QWidget* owner)
    : QDialog(withReadingLines(owner), DialogFlags) {
  setObjectName(textOf(dialogTemplate.name));
  setWindowTitle(textOf(dialogTemplate.caption));
  // The owner's window, and the windows it owns, take no input while this runs; other
  // windows stay usable, which application modality would not allow.
  setWindowModality(Qt::WindowModal);
  setFont(dialogFont());
  units_ = dialogBaseUnits(font());

  const QRect frame = toQRect(units_.toPixels(dialogTemplate.x, dialogTemplate.y,
                                              dialogTemplate.width, dialogTemplate.height));
  if (const QWidget* client = clientArea(owner)) move(client->mapToGlobal(frame.topLeft()));

  auto* places = new FixedPlacesLayout(*this, frame.size());
  for (const ControlTemplate& control : dialogTemplate.controls) {
    QWidget* widget = makeControl(control);
    places->addWidgetAt(
        widget, toQRect(units_.toPixels(control.x, control.y, control.width, control.height)));
    controls_.push_back(widget);
    ids_.push_back(control.id);
  }
  requestDecorations(*this, WindowDecorations::Dialog);
  // Sized and laid out now: the controls' places are read before the dialog shows.
  places->activate();
}

QWidget* DialogWindow::makeControl(const ControlTemplate& control) {
  switch (control.kind) {
    case ControlClass::Static: {
      auto* label = new QLabel(this);
      // Names come from the player and the data file: never markup.
      label->setTextFormat(Qt::PlainText);
      // One line per control: a text too wide runs past its box and is clipped there.
      label->setWordWrap(false);
      const Qt::Alignment horizontal = isCentredText(control) ? Qt::AlignHCenter : Qt::AlignLeft;
      label->setAlignment(horizontal | Qt::AlignTop);
      label->setText(textOf(control.text));
      return label;
    }
    case ControlClass::Edit: {
      auto* field = new QLineEdit(this);
      field->setFrame((control.style & control_style::Border) != 0);
      field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      field->setText(textOf(control.text));
      return field;
    }
    case ControlClass::Button: {
      auto* button = new QPushButton(textOf(control.text), this);
      button->setDefault(isDefaultButton(control));
      if (control.id == DialogOkId) {
        connect(button, &QPushButton::clicked, this, &QDialog::accept);
      }
      return button;
    }
  }
  return nullptr;
}

QWidget* DialogWindow::control(int id) const {
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    if (ids_[i] == id) return controls_[i];
  }
  return nullptr;
}

void DialogWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Every key reaches the dialog's window before the control with the focus.
  QWindow* handle = windowHandle();
  if (handle != nullptr && handle != watchedWindow_) {
    handle->installEventFilter(this);
    watchedWindow_ = handle;
  }
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != watchedWindow_ ||
      (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
    return QDialog::eventFilter(watched, event);
  // A key held down since before the dialog opened does nothing in it: its repeats would
  // end the dialog at once (Enter) or fill the field (Space). Only keys pressed here count.
  const auto* key = static_cast<const QKeyEvent*>(event);
  const int code = key->key();
  const auto here = std::find(pressedHere_.begin(), pressedHere_.end(), code);
  if (here != pressedHere_.end()) {
    if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) pressedHere_.erase(here);
    return false;
  }
  if (event->type() == QEvent::KeyRelease) {
    // The end of a press made elsewhere, or the first half of one of its repeats.
    foreignRelease_ = {code, key->timestamp()};
    return true;
  }
  // The X server repeats a held key as a release and a press at the same moment; a busy
  // program may take the pair for two real events when the press has not arrived yet as
  // the release is read. A press at the very time of such a release is a repeat still.
  // A key without a time (0: Qt's accessibility bridge hands keys back so once a screen
  // reader has seen them) tells nothing that way; its repeat mark alone decides.
  if (key->isAutoRepeat() || (code == foreignRelease_.key && key->timestamp() != 0 &&
                              key->timestamp() == foreignRelease_.timestamp))
    return true;
  pressedHere_.push_back(code);
  return false;
}

void DialogWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized)) return;
  // The dialog offers no minimise, but a window manager may minimise it anyway, and some
  // minimise its owner with it: the game would vanish behind a dialog nobody can see. Both
  // come back at once.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (QWidget* owner = parentWidget()) {
          QWidget* window = owner->window();
          if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        }
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        takeKeyboard(*this);
      },
      Qt::QueuedConnection);
}

// Esc and any other cancel do nothing: only OK ends the dialog.
void DialogWindow::reject() {}

// The window destroyed from outside ends the dialog as OK would.
void DialogWindow::closeEvent(QCloseEvent* event) {
  accept();
  event->accept();
}

void execAndDispose(DialogWindow* dialog) {
  const QPointer<DialogWindow> guard(dialog);
  const QPointer<QWidget> owner = dialog->parentWidget();
  dialog->exec();
  delete guard.data();
  // The keyboard goes back to the owner's window. A window manager would do that, but
  // without one the focus falls to the screen's root window and keys are lost until a click.
  if (owner != nullptr && owner->window()->isVisible()) takeKeyboard(*owner->window());
}

}  // namespace velmora

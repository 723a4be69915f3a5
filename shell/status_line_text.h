// The status line as assistive technology reads it: the score and level the window shows.
#pragma once

#include <QString>
#include <QWidget>

namespace velmora {

// An invisible, zero-sized child of the main window with the status bar role and the text
// the client last painted into its status band; every change is reported as a text change.
// The painted text stays the only one a player sees.
class StatusLineText : public QWidget {
  Q_OBJECT

 public:
  explicit StatusLineText(QWidget* parent);

  void setText(const QString& text);
  const QString& text() const { return text_; }

 private:
  QString text_;
};

}  // namespace velmora

// What a screen reader is told after a press or a new game: a notification it speaks.
#pragma once

#include <QString>
#include <QWidget>

namespace velmora {

// An invisible, zero-sized child of the main window whose accessible role is a notification.
// Each announcement hides it and shows it again with the new words: the showing of a
// notification is what screen readers speak, where a changed name or description is
// reported with the object only and dropped.
class Announcer : public QWidget {
  Q_OBJECT

 public:
  explicit Announcer(QWidget* parent);

  // Says `words`; an empty text says nothing.
  void announce(const QString& words);
  // The latest words said.
  const QString& words() const { return words_; }

 private:
  QString words_;
};

}  // namespace velmora

// The notification object and its accessible interface.
#include "shell/announcer.h"

#include <QAccessibleWidget>

namespace velmora {

namespace {

class AnnouncerAccessible final : public QAccessibleWidget {
 public:
  explicit AnnouncerAccessible(Announcer* announcer)
      : QAccessibleWidget(announcer, QAccessible::Notification) {}

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return {};
    return static_cast<const Announcer*>(widget())->words();
  }
};

QAccessibleInterface* announcerFactory(const QString&, QObject* object) {
  if (auto* announcer = qobject_cast<Announcer*>(object)) return new AnnouncerAccessible(announcer);
  return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(announcerFactory);
    return true;
  }();
  (void)installed;
  // Nothing of it is ever on screen, and it never takes the focus.
  setGeometry(0, 0, 0, 0);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void Announcer::announce(const QString& words) {
  if (words.isEmpty()) return;
  words_ = words;
  // Hidden and shown again, so the same words twice are told twice.
  hide();
  show();
}

}  // namespace velmora

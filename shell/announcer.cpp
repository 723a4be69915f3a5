// The notification object and its accessible interface.
#include "shell/announcer.h"

#include <QAccessibleWidget>

#include "shell/accessible_parts.h"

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

}  // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
  installAccessibleFactory<Announcer, AnnouncerAccessible>();
  // Nothing of it is ever on screen, and it never takes the focus.
  keepOutOfSight(*this);
  hide();
}

void Announcer::announce(const QString& words) {
  if (words.isEmpty()) return;
  if (words != words_) {
    words_ = words;
    // A reader that keeps names it has read (Orca 48 through at-spi's cache) learns the
    // new words before the notification shows.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
  }
  // Hidden and shown again, so the same words twice are told twice.
  hide();
  show();
}

}  // namespace velmora

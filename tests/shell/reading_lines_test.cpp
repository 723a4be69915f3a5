// A dialog read by lines: in reading order, from its own title bar down to its buttons.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "shell/fixed_places_layout.h"
#include "shell/reading_lines.h"
#include "shell/title_bar.h"

namespace velmora {
namespace {

QStringList childrenRead(QDialog& dialog) {
  QStringList read;
  QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&dialog);
  for (int k = 0; k < shown->childCount(); ++k) {
    QAccessibleInterface* child = shown->child(k);
    read << QStringLiteral("%1 %2").arg(child->role()).arg(child->text(QAccessible::Name));
    EXPECT_EQ(shown->indexOfChild(child), k);
  }
  return read;
}

TEST(ReadingLines, ADialogIsReadTopDownWithItsOwnTitleBarFirst) {
  // As the program does at start: a dialog's interface may be made as soon as it is.
  installReadingLines();
  for (const bool ownBar : {false, true}) {
    SCOPED_TRACE(ownBar ? "with its own title bar" : "framed by the window system");
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Ten top"));
    // Placed as the dialogs place their controls: in the client, below a bar of its own.
    auto* places = new FixedPlacesLayout(dialog, QSize(140, 90));
    auto* level = new QLabel(QStringLiteral("Current level :"), &dialog);
    places->addWidgetAt(level, QRect(10, 10, 100, 12));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    places->addWidgetAt(ok, QRect(40, 60, 40, 20));
    if (ownBar) addTitleBar(dialog, WindowDecorations::Dialog);
    places->activate();
    setReadingLines(dialog, {{QStringLiteral("Current level : Beginner"), level->geometry()},
                             {QStringLiteral("Place 1, Keys, score 4"), level->geometry()}});
    const QString line = QString::number(QAccessible::StaticText);
    QStringList wanted{line + " Current level : Beginner", line + " Place 1, Keys, score 4",
                       QString::number(QAccessible::Button) + " OK"};
    if (ownBar) wanted.prepend(QString::number(QAccessible::TitleBar) + " Ten top");
    EXPECT_EQ(childrenRead(dialog), wanted);
  }
}

}  // namespace
}  // namespace velmora

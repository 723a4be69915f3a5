// A dialog read by assistive technology as whole lines, in reading order, instead of its
// separate labels.
#pragma once

#include <QRect>
#include <QString>
#include <vector>

class QDialog;

namespace velmora {

// One line as a person reads it, and where it stands in the dialog's own coordinates.
struct ReadingLine {
  QString text;
  QRect area;
};

// Makes Qt's accessibility read every dialog through the interface below, from the start,
// so that one made before its lines are set reads them too; once.
void installReadingLines();

// From now on `dialog` is read as `lines`, in this order, between its controls that are not
// labels: those wholly above the first line (a title bar of its own) before, the others
// (buttons, fields) after. The labels on screen stay as they are.
void setReadingLines(QDialog& dialog, std::vector<ReadingLine> lines);

}  // namespace velmora

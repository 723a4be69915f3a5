// Keeps a name field to what it shows: no more text than its width holds, and what a name holds.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace velmora {

// The field never scrolls: an edit that would take the text past the field's visible width,
// or past `maxBytes` bytes of UTF-8, keeps only as much of what it inserted as still fits.
class FittingNameValidator : public QValidator {
  Q_OBJECT

 public:
  FittingNameValidator(QLineEdit& field, int maxBytes);

  State validate(QString& input, int& position) const override;

  // Whether `text` fits the field's visible width without scrolling.
  bool fits(const QString& text) const;

 private:
  QLineEdit& field_;
  int maxBytes_;
  // The field's text before the edit under way.
  QString accepted_;
};

}  // namespace velmora

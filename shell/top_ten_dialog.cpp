// The top-ten dialog: one level's ten places as the table holds them when it opens.
#include <QLabel>
#include <QString>

#include "scores/high_scores.h"
#include "shell/dialog_window.h"
#include "shell/dialogs.h"
#include "shell/text_decoding.h"
#include "ui/dialog_tables.h"
#include "ui/top_ten_places.h"

namespace velmora {

namespace {

void setText(const DialogWindow& dialog, int id, const QString& text) {
  static_cast<QLabel*>(dialog.control(id))->setText(text);
}

}  // namespace

void runTopTenDialog(QWidget* owner, const HighScores& highScores, std::int16_t level) {
  auto* dialog = new DialogWindow(topTenTemplate(), owner);
  const TopTenShown shown = topTenShown(highScores, level);
  setText(*dialog, LevelNameId, QString::fromLatin1(shown.levelName));
  for (int k = 0; k < TopTenPlaces; ++k) {
    setText(*dialog, FirstPlaceNameId + k, decodeName(shown.places[k].name));
    setText(*dialog, FirstPlaceScoreId + k, QString::number(shown.places[k].score));
  }
  dialog->control(DialogOkId)->setFocus();
  execAndDispose(dialog);
}

}  // namespace velmora

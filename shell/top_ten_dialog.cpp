// The top-ten dialog: one level's ten places as the table holds them when it opens.
#include <QLabel>
#include <QString>

#include "render/status_text.h"
#include "scores/high_scores.h"
#include "shell/dialog_window.h"
#include "shell/dialogs.h"
#include "shell/text_decoding.h"
#include "ui/dialog_tables.h"

namespace velmora {

namespace {

void setText(const DialogWindow& dialog, int id, const QString& text) {
  static_cast<QLabel*>(dialog.control(id))->setText(text);
}

}  // namespace

void runTopTenDialog(QWidget* owner, const HighScores& highScores, std::int16_t level) {
  auto* dialog = new DialogWindow(topTenTemplate(), owner);
  setText(*dialog, LevelNameId, QString::fromLatin1(levelName(level)));
  const int block = blockStart(level);
  for (int k = 0; k < TopTenPlaces; ++k) {
    setText(*dialog, FirstPlaceNameId + k, decodeName(entryName(highScores.table, block + k)));
    // The same text the data file holds.
    setText(*dialog, FirstPlaceScoreId + k,
            QString::number(shownScore(highScores.table.scores[block + k])));
  }
  dialog->control(DialogOkId)->setFocus();
  execAndDispose(dialog);
}

}  // namespace velmora

// The top-ten dialog: one level's ten places as the table holds them when it opens.
#include <QByteArray>
#include <QLabel>
#include <QString>
#include <string_view>
#include <vector>

#include "scores/high_scores.h"
#include "shell/dialog_window.h"
#include "shell/dialogs.h"
#include "shell/reading_lines.h"
#include "shell/text_decoding.h"
#include "ui/dialog_tables.h"
#include "ui/reader_texts.h"
#include "ui/top_ten_places.h"

namespace velmora {

namespace {

// Shows one level's places and gives a screen reader the same content. `runTopTenDialog()` builds
// the dialog from its template, then writes each decoded name and score to its label while
// collecting both in vectors. `setTopTenReading()` turns those vectors into lines, placed by the
// geometry of the labels they describe, before the dialog runs.
void setText(const DialogWindow& dialog, int id, const QString& text) {
  // The cast is unchecked: `id` must belong to a control that is a QLabel.
  static_cast<QLabel*>(dialog.control(id))->setText(text);
}

QWidget* controlFor(const DialogWindow& dialog, ControlRole role, int nth = 0) {
  // The index is worked out from the top-ten template, so `dialog` must have been built from that
  // same template.
  return dialog.controls()[controlIndex(topTenTemplate(), role, nth)];
}

// A screen reader reads the level, then each place as one line: rank, name, score.
void setTopTenReading(DialogWindow& dialog, std::int16_t level, const std::vector<QString>& names,
                      const std::vector<int>& scores) {
  std::vector<ReadingLine> lines;
  lines.push_back({QString::fromStdString(describeTopTenLevel(level)),
                   controlFor(dialog, ControlRole::LevelLabel)->geometry() |
                       controlFor(dialog, ControlRole::LevelName)->geometry()});
  for (int k = 0; k < TopTenPlaces; ++k) {
    // Kept in a local because the string view passed below only points into these bytes.
    const QByteArray name = names[static_cast<std::size_t>(k)].toUtf8();
    // Ranks count from 1 and the vectors from 0: k = 0 reads `names[0]` and is described as place
    // 1. The line's area is the union of its three labels' rectangles.
    lines.push_back(
        {QString::fromStdString(describePlace(
             k + 1, std::string_view(name.constData(), static_cast<std::size_t>(name.size())),
             scores[static_cast<std::size_t>(k)])),
         controlFor(dialog, ControlRole::PlaceRank, k)->geometry() |
             controlFor(dialog, ControlRole::PlaceName, k)->geometry() |
             controlFor(dialog, ControlRole::PlaceScore, k)->geometry()});
  }
  setReadingLines(dialog, std::move(lines));
}

}  // namespace

void runTopTenDialog(QWidget* owner, const HighScores& highScores, std::int16_t level) {
  auto* dialog = new DialogWindow(topTenTemplate(), owner);
  const TopTenShown shown = topTenShown(highScores, level);
  setText(*dialog, LevelNameId, QString::fromLatin1(shown.levelName));
  std::vector<QString> names;
  std::vector<int> scores;
  for (int k = 0; k < TopTenPlaces; ++k) {
    names.push_back(decodeName(shown.places[k].name));
    scores.push_back(shown.places[k].score);
    // Relies on the name ids being consecutive, and the score ids likewise.
    setText(*dialog, FirstPlaceNameId + k, names.back());
    setText(*dialog, FirstPlaceScoreId + k, QString::number(scores.back()));
  }
  setTopTenReading(*dialog, level, names, scores);
  dialog->control(DialogOkId)->setFocus();
  execAndDispose(dialog);
}

}  // namespace velmora

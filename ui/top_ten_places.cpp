// One level's block of the table, as the top-ten dialog shows it.
#include "ui/top_ten_places.h"

#include "render/status_text.h"

namespace velmora {

TopTenShown topTenShown(const HighScores& highScores, std::int16_t level) {
  TopTenShown shown;
  shown.levelName = levelName(level);
  const int block = blockStart(level);
  for (int k = 0; k < TopTenPlaces; ++k) {
    shown.places[k].name = entryName(highScores.table, block + k);
    shown.places[k].score = shownScore(highScores.table.scores[block + k]);
  }
  return shown;
}

}  // namespace velmora

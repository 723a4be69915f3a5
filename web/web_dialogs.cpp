// The page's dialogs: the game pauses in them until the page's script resolves them.
#include "web/web_dialogs.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "base/json_string.h"
#include "ui/name_decoding.h"
#include "ui/top_ten_places.h"

// Each of these returns once the player has pressed OK (or Enter) in the page's dialog.
EM_ASYNC_JS(void, pageInfoDialog, (int which), { await Module.velmoraPage.infoDialog(which); });

// The typed name as UTF-8 in memory the caller frees. The score is saved next: the page
// takes the scores lock that every tab takes and brings in the stored file first, so that
// the save merges with what other tabs stored.
EM_ASYNC_JS(char*, pageAskName, (), {
  const name = await Module.velmoraPage.askName();
  await Module.velmoraPage.beginScoresSave();
  const size = lengthBytesUTF8(name) + 1;
  const text = _malloc(size);
  stringToUTF8(name, text, size);
  return text;
});

// Stores the scores file in IndexedDB first, so a reload finds what was just saved, and
// gives the scores lock back.
EM_ASYNC_JS(void, pageShowTopTen, (const char* json), {
  await Module.velmoraPage.storeScores();
  await Module.velmoraPage.showTopTen(JSON.parse(UTF8ToString(json)));
});

namespace velmora {

void askInfoDialog(int which) {
  pageInfoDialog(which);
}

void PageDialogs::askPlayerName() {
  char* name = pageAskName();
  // The dialog's field holds at most 14 characters; the name keeps at most 14 bytes.
  setPlayerName(highScores_, name);
  std::free(name);
}

void PageDialogs::showTopTen() {
  const TopTenShown shown = topTenShown(highScores_, game_.level);
  std::string json = "{\"level\":" + jsonString(shown.levelName) + ",\"places\":[";
  for (const TopTenPlace& place : shown.places) {
    if (json.back() != '[') json += ',';
    json += "[" + jsonString(decodeNameUtf8(place.name)) + "," + std::to_string(place.score) + "]";
  }
  json += "]}";
  pageShowTopTen(json.c_str());
}

}  // namespace velmora

// Every id and constant the page's script uses, handed to it once at start-up as JSON, so
// the script restates none: command ids, board keys, control ids, the name's limits, the
// files, the dialog templates, the placements and the layout of the block of changes.
#include <emscripten.h>

#include <string>
#include <utility>

#include "base/json_string.h"
#include "render/picture.h"
#include "scores/high_scores.h"
#include "session/commands.h"
#include "ui/dialog_tables.h"
#include "ui/keyboard_cursor.h"
#include "ui/placements.h"
#include "ui/statistics_layout.h"
#include "web/web_changes.h"
#include "web/web_dialogs.h"
#include "web/web_files.h"

namespace velmora {
namespace {

// Builds the text of one JSON object by appending members in call order. The text stays open,
// without its closing brace, until json() is called, and a repeated key is not detected.
class JsonObject {
 public:
  // Takes a value that is already JSON and appends it unquoted; the other overloads turn their
  // value into JSON and end here. A std::string therefore lands here raw, so plain text held in
  // one must go through jsonString first. Returns the object itself so that calls chain.
  JsonObject& add(const char* key, const std::string& json) {
    // The opening brace alone has length 1, so the first member gets no comma: "{" becomes
    // {"x":10, now 7 long, and the next member is preceded by one.
    text_ += text_.size() > 1 ? "," : "";
    text_ += jsonString(key) + ":" + json;
    return *this;
  }
  JsonObject& add(const char* key, int value) { return add(key, std::to_string(value)); }
  JsonObject& add(const char* key, const char* text) { return add(key, jsonString(text)); }
  JsonObject& add(const char* key, const JsonObject& object) { return add(key, object.json()); }
  // Closes a copy, so the object can still take members afterwards.
  std::string json() const { return text_ + "}"; }

 private:
  std::string text_ = "{";
};

// StatusTextAt, for example, gives {"x":10,"y":290}.
JsonObject placement(Placement at) {
  return JsonObject().add("x", at.x).add("y", at.y);
}

// Nesting copies a group's text at that moment, so each group, the two filled by loops included,
// must be complete before the final chain adds it.
std::string constantsJson() {
  const JsonObject commands = JsonObject()
                                  .add("about", CMD_ABOUT)
                                  .add("colors", CMD_COLORS)
                                  .add("restart", CMD_RESTART)
                                  .add("exit", CMD_EXIT)
                                  .add("beginner", CMD_BEGINNER)
                                  .add("expert", CMD_EXPERT)
                                  .add("help", CMD_HELP)
                                  .add("tenTop", CMD_TENTOP)
                                  .add("statistic", CMD_STATISTIC);
  // The numbers velmora_key accepts; it ignores a key outside Left to RightPress.
  const JsonObject keys = JsonObject()
                              .add("left", static_cast<int>(BoardKey::Left))
                              .add("right", static_cast<int>(BoardKey::Right))
                              .add("up", static_cast<int>(BoardKey::Up))
                              .add("down", static_cast<int>(BoardKey::Down))
                              .add("leftPress", static_cast<int>(BoardKey::LeftPress))
                              .add("rightPress", static_cast<int>(BoardKey::RightPress));
  const JsonObject controls = JsonObject()
                                  .add("ok", DialogOkId)
                                  .add("nameField", NameFieldId)
                                  .add("levelName", LevelNameId)
                                  .add("firstPlaceName", FirstPlaceNameId)
                                  .add("firstPlaceScore", FirstPlaceScoreId)
                                  .add("places", TopTenPlaces);
  // ShowAbout, ShowHelp and ShowTopTen are left out because velmora_command carries them out
  // itself.
  const JsonObject requests =
      JsonObject()
          .add("openStatistics", static_cast<int>(FrontEndRequest::OpenStatistics))
          .add("closeStatistics", static_cast<int>(FrontEndRequest::CloseStatistics))
          .add("exit", static_cast<int>(FrontEndRequest::Exit));
  // The numbers velmora_dialog takes, from about as 0 to topTen as 3.
  const JsonObject dialogs = JsonObject()
                                 .add("about", AboutDialog)
                                 .add("help", HelpDialog)
                                 .add("nameEntry", NameEntryDialog)
                                 .add("topTen", TopTenDialog);
  // Each value is an index into the block in 32-bit words, not a byte offset: flags is 0,
  // dirtyLeft 1, request 19.
  JsonObject words;
  for (const auto& [word, name] : ChangeWordNames)
    words.add(name, word);
  // These values are masks to test against the flags word, not bit positions: requested is 64,
  // which is bit 6.
  JsonObject flags;
  for (const auto& [name, bit] : ChangeFlagNames)
    flags.add(name, bit);
  // Where the statistics window opens: its outer corner from the main window's.
  const Placement statisticsFromWindow{StatisticsWindowAt.x - MainWindowAt.x,
                                       StatisticsWindowAt.y - MainWindowAt.y};
  // scoresFilePath() returns a std::string, hence its explicit jsonString, while ScoresFolder is a
  // const char* and is quoted by its overload. statisticsFromWindow comes out as x 335 - 10 = 325
  // and y 10 - 10 = 0.
  return JsonObject()
      .add("command", commands)
      .add("boardKey", keys)
      .add("control", controls)
      .add("request", requests)
      .add("nameMaxChars", PlayerNameMaxLength)
      .add("nameMaxBytes", PlayerNameMaxLength)
      .add("scoresFolder", ScoresFolder)
      .add("scoresFile", jsonString(scoresFilePath()))
      .add("scoresFileName", ScoresFileName)
      .add("maxScoresFileBytes", static_cast<int>(MaxScoresFileBytes))
      .add("uploadFile", UploadFile)
      .add("dialog", dialogs)
      .add("pictureSize", ImageWidth)
      .add("statusAt", placement(StatusTextAt))
      .add("statisticsFromWindow", placement(statisticsFromWindow))
      .add("statisticsSize",
           JsonObject().add("width", StatisticsClientWidth).add("height", StatisticsClientHeight))
      .add("statisticsFont", JsonObject()
                                 .add("pixels", StatisticsFontPixels)
                                 .add("ascent", StatisticsFontAscent)
                                 .add("height", StatisticsFontHeight))
      .add("changeWord", words)
      .add("changeFlag", flags)
      .json();
}

}  // namespace
}  // namespace velmora

// The caller must not free the returned text. It does not depend on the running game, so it can be
// called before velmora_start.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velmora_constants() {
  // Built on the first call and kept, so the pointer stays valid and later calls return the same
  // one.
  static const std::string json = velmora::constantsJson();
  return json.c_str();
}

// The page's files in the game's file system, and the dialogs by number: named here once
// for the game's side and, through the page's constants, for the script's.
#pragma once

#include <string>

#include "scores/high_scores.h"
#include "ui/dialog_tables.h"

namespace velmora {

// The folder the page's script mounts on the browser's IndexedDB, and the scores file in it.
inline constexpr const char* ScoresFolder = "/data";
inline std::string scoresFilePath() {
  return std::string(ScoresFolder) + "/" + ScoresFileName;
}
// Where the script writes a file the player chose before the game reads it.
inline constexpr const char* UploadFile = "/tmp/uploaded.dat";

// The dialogs by number: the page asks for their templates while the game waits in a
// dialog, when no call may pass through the runtime's argument conversion.
enum PageDialog : int { AboutDialog, HelpDialog, NameEntryDialog, TopTenDialog, PageDialogCount };

// The template of dialog `which`; null for another number.
inline const DialogTemplate* pageDialogTemplate(int which) {
  switch (which) {
    case AboutDialog:
      return &aboutTemplate();
    case HelpDialog:
      return &helpTemplate();
    case NameEntryDialog:
      return &nameEntryTemplate();
    case TopTenDialog:
      return &topTenTemplate();
    default:
      return nullptr;
  }
}

}  // namespace velmora

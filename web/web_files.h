// The page's files in the game's file system, and the dialog templates by number: named
// here once for the game's side and, through the page's constants, for the script's.
#pragma once

#include <array>

namespace velmora {

// The folder the page's script mounts on the browser's IndexedDB, and the scores file in it.
inline constexpr const char* ScoresFolder = "/data";
inline constexpr const char* ScoresFile = "/data/velmora.dat";
// Where the script writes a file the player chose before the game reads it.
inline constexpr const char* UploadFile = "/tmp/uploaded.dat";

// The templates by number: the page asks for them while the game waits in a dialog, when
// no call may pass through the runtime's argument conversion.
inline constexpr std::array<const char*, 4> DialogTemplateNames{"ABOUT", "HELP", "EXMPDLG",
                                                                "TENTOP"};

}  // namespace velmora

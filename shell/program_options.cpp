// Reading the command line, before any window system is touched.
#include "shell/program_options.h"
#include "velmora_version.h"

#include "game/game_number.h"

#include <string_view>

namespace velmora {

namespace {

constexpr std::string_view GameOption = "--game";

std::string gameError(std::optional<std::string_view> given) {
  std::string text = "option '--game' needs a game number from 0 to 999";
  if (given) text += ", not '" + std::string(*given) + "'";
  return text;
}

}  // namespace

ProgramOptions parseProgramOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  constexpr std::string_view ScoresOption = "--scores";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == ScoresOption) {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        options.error = "option '--scores' needs a file name";
        return options;
      }
      options.scoresFile = std::filesystem::path(argv[++i]);
    } else if (argument == GameOption || argument.starts_with("--game=")) {
      std::optional<std::string_view> value;
      if (argument.size() > GameOption.size()) {
        value = argument.substr(GameOption.size() + 1);
      } else if (i + 1 < argc) {
        value = std::string_view(argv[++i]);
      }
      if (!value) {
        options.error = gameError(std::nullopt);
        return options;
      }
      options.firstGame = readGameNumber(*value).number;
      if (!options.firstGame) {
        options.error = gameError(value);
        return options;
      }
    } else if (argument.starts_with("--scores=")) {
      const std::string_view file = argument.substr(ScoresOption.size() + 1);
      if (file.empty()) {
        options.error = "option '--scores' needs a file name";
        return options;
      }
      options.scoresFile = std::filesystem::path(std::string(file));
    }
    // Every other argument is ignored on purpose.
  }
  return options;
}

std::string helpText() {
  return "Usage: velmora [--scores FILE] [--game N]\n"
         "A tile puzzle: close loops of tile lines to clear the board.\n"
         "\n"
         "  --scores FILE  keep the high scores in FILE\n"
         "  --game N       deal the first game as game N (0 to 999), as when the\n"
         "                 clock's millisecond part reads N; later games as usual\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "Without --scores the high scores are kept in velmora.dat in the current\n"
         "directory when one is there, and otherwise in the per-user data directory.\n"
         "\n"
         "Keys on the board:\n"
         "  arrow keys      show the cell cursor, then move it one cell\n"
         "  Space, Enter    left button on the cursor's cell: select, put down, move\n"
         "  T, Shift+Space  right button on the cursor's cell: a quarter turn\n"
         "  Alt+F, Alt+O, Alt+G  the menus; Alt+H  Help\n"
         "A mouse press hides the cursor.\n";
}

std::string versionText() {
  return std::string("velmora ") + VELMORA_VERSION + "\n";
}

}  // namespace velmora

// Reading the command line, before any window system is touched.
#include "shell/program_options.h"
#include "velmora_version.h"

#include "game/game_number.h"

#include <string_view>

namespace velmora {

namespace {

// Turns the command line into a ProgramOptions value and supplies the help and version texts,
// without printing or exiting itself. One pass over the arguments tries the program's own options
// first and then asks isQtOption about the rest, so that Qt's options pass and others are refused.
// The first mistake fills the error field and ends the pass. What was read before it stays in the
// result, so a caller has to look at the error as well as the flags.
constexpr std::string_view GameOption = "--game";

// Null means that nothing followed the option; a given value, even an empty one, is quoted at the
// end, as in ", not 'abc'".
std::string gameError(std::optional<std::string_view> given) {
  std::string text = "option '--game' needs a game number from 0 to 999";
  if (given) text += ", not '" + std::string(*given) + "'";
  return text;
}

// The options QApplication reads for every program (and the X11 platform for its own), with
// one dash or two; they are left for it. Those in the first list take the next argument.
bool isQtOption(std::string_view argument, bool& takesValue) {
  static constexpr std::string_view WithValue[] = {"-platform",
                                                   "-platformpluginpath",
                                                   "-platformtheme",
                                                   "-plugin",
                                                   "-qwindowgeometry",
                                                   "-qwindowicon",
                                                   "-qwindowtitle",
                                                   "-session",
                                                   "-display",
                                                   "-geometry",
                                                   "-title",
                                                   "-icon",
                                                   "-name",
                                                   "-visual",
                                                   "-style",
                                                   "-stylesheet"};
  static constexpr std::string_view Flags[] = {"-reverse", "-widgetcount", "-nograb",
                                               "-dograb",  "-sync",        "-testability"};
  // Matched as prefixes, since the value sits in the same argument; takesValue therefore stays
  // false for them.
  static constexpr std::string_view WithEquals[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};
  // Dropping one dash lets the tables hold a single spelling: "--style=fusion" becomes
  // "-style=fusion" and matches the prefix "-style=".
  if (argument.starts_with("--")) argument.remove_prefix(1);
  takesValue = false;
  for (const std::string_view option : WithValue) {
    if (argument == option) {
      takesValue = true;
      return true;
    }
  }
  for (const std::string_view option : Flags) {
    if (argument == option) return true;
  }
  for (const std::string_view option : WithEquals) {
    if (argument.starts_with(option)) return true;
  }
  return false;
}

}  // namespace

// A repeated option overwrites the earlier one: "--game=3 --game 5" leaves 5. Help and version do
// not end the pass, so "--help --bogus" returns both the help flag and an error.
ProgramOptions parseProgramOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  constexpr std::string_view ScoresOption = "--scores";
  bool operandsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    bool qtTakesValue = false;
    // The length is tested before the first character, so an empty argument is never indexed; a
    // lone "-" is refused too. After "--" even "--help" ends here.
    if (operandsOnly || argument.size() < 2 || argument[0] != '-') {
      options.error = "unexpected argument '" + std::string(argument) + "'";
      return options;
    }
    if (argument == "--") {
      operandsOnly = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == ScoresOption) {
      // The next argument is taken whatever it looks like: "--scores --help" names a file called
      // "--help".
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        options.error = "option '--scores' needs a file name";
        return options;
      }
      options.scoresFile = std::filesystem::path(argv[++i]);
    } else if (argument == GameOption || argument.starts_with("--game=")) {
      std::optional<std::string_view> value;
      // A longer argument is the form with "=": "--game=7" has 8 characters against 6, and the
      // text from position 7 is "7". "--game=" gives an empty value, not a null one.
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
      // Tests whether a number was read, not whether it is zero, since 0 is a game too.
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
    } else if (isQtOption(argument, qtTakesValue)) {
      // Steps over the value, which would otherwise be refused as a stray argument. When the
      // option comes last, i only passes argc and the loop ends.
      if (qtTakesValue) ++i;
    } else {
      options.error = "unrecognized option '" + std::string(argument) + "'";
      return options;
    }
  }
  return options;
}

std::string helpText() {
  return "Usage: velmora [OPTION]...\n"
         "A tile puzzle: close loops of tile lines to clear the board.\n"
         "\n"
         "      --scores=FILE  keep the high scores in FILE\n"
         "      --game=N       deal the first game as game N (0 to 999), as when the\n"
         "                     clock's millisecond part reads N; later games as usual\n"
         "  -h, --help         display this help and exit\n"
         "      --version      output version information and exit\n"
         "\n"
         "Qt's own options work too, such as -platform NAME, -display DISPLAY,\n"
         "-geometry WxH+X+Y, -style NAME and -reverse.\n"
         "\n"
         "Without --scores the high scores are kept in velmora.dat in the current\n"
         "directory when one is there, and otherwise in the per-user data directory.\n"
         "\n"
         "Keys on the board:\n"
         "  arrow keys      show the cell cursor, then move it one cell\n"
         "  Space, Enter    left button on the cursor's cell: select, put down, move\n"
         "  T, Shift+Space  right button on the cursor's cell: a quarter turn\n"
         "  Alt+F, Alt+O, Alt+G  the menus; Alt+H  Help\n"
         "A mouse press hides the cursor.\n"
         "\n"
         "Exit status is 0 when the game ends, 2 for a bad option.\n";
}

std::string versionText() {
  // Starting from a std::string makes each + append text; two plain character pointers cannot be
  // added.
  return std::string("velmora ") + VELMORA_VERSION +
         "\n"
         "Copyright (C) 2026 The VELMORA developers\n"
         "License MIT (Expat): <https://opensource.org/license/mit>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace velmora

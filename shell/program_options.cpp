// Reading the command line, before any window system is touched.
#include "shell/program_options.h"
#include "velmora_version.h"

#include <string_view>

namespace velmora {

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
  return "Usage: velmora [--scores FILE]\n"
         "A tile puzzle: close loops of tile lines to clear the board.\n"
         "\n"
         "  --scores FILE  keep the high scores in FILE\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "Without --scores the high scores are kept in velmora.dat in the current\n"
         "directory when one is there, and otherwise in the per-user data directory.\n";
}

std::string versionText() {
  return std::string("velmora ") + VELMORA_VERSION + "\n";
}

}  // namespace velmora

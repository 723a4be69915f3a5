// The command line: --scores FILE, --help and --version; anything else is ignored.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

struct ProgramOptions {
  bool help = false;
  bool version = false;
  std::optional<std::filesystem::path> scoresFile;
  // Set when the command line cannot be used; the program then stops.
  std::string error;
};

ProgramOptions parseProgramOptions(int argc, const char* const* argv);
std::string helpText();
std::string versionText();

}  // namespace velmora

// The command line: --scores FILE, --game N, --help and --version, and the options Qt reads
// itself; anything else is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

struct ProgramOptions {
  bool help = false;
  bool version = false;
  std::optional<std::filesystem::path> scoresFile;
  // The first game is dealt as if the clock's millisecond part read this (0..999).
  std::optional<std::uint16_t> firstGame;
  // Set when the command line cannot be used; the program then stops.
  std::string error;
};

ProgramOptions parseProgramOptions(int argc, const char* const* argv);
std::string helpText();
std::string versionText();

}  // namespace velmora

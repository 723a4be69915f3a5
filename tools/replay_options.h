// The command line of velmora-replay.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct ReplayOptions {
  std::uint16_t clock = 0;
  std::filesystem::path scoresFile;  // empty: the default table, nothing saved
  std::optional<std::filesystem::path> stateFile;
  std::optional<std::filesystem::path> pictureFile;
  std::optional<std::filesystem::path> scriptFile;  // none or "-": standard input
  bool help = false;
  bool version = false;
};

// Fills `options` from the arguments after the program name; false with `error` set
// when an argument is unknown, lacks its value or has a bad one.
bool parseReplayOptions(const std::vector<std::string>& arguments, ReplayOptions& options,
                        std::string& error);

extern const char* const ReplayUsage;

}  // namespace velmora

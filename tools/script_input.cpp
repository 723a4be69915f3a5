// Bounded reading of a replay script.
#include "tools/script_input.h"

#include <array>

namespace velmora {

bool readScriptText(std::istream& in, std::string& text, std::string& error) {
  text.clear();
  std::array<char, 1 << 16> chunk{};
  std::size_t line = 1;
  std::size_t lineBytes = 0;
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < got; ++i) {
      if (chunk[i] == '\n') {
        ++line;
        lineBytes = 0;
      } else if (++lineBytes > MaxScriptLineBytes) {
        error = std::to_string(line) + ": line is longer than " +
                std::to_string(MaxScriptLineBytes) + " bytes";
        return false;
      }
    }
    if (text.size() + got > MaxScriptBytes) {
      error = std::to_string(line) + ": script is longer than " +
              std::to_string(MaxScriptBytes >> 20) + " MiB";
      return false;
    }
    text.append(chunk.data(), got);
  }
  if (in.bad()) {
    error = "read failed";
    return false;
  }
  return true;
}

}  // namespace velmora

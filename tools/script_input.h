// Reading a script with bounds, so that an endless or binary input ends with a message.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace velmora {

inline constexpr std::size_t MaxScriptBytes = std::size_t{64} << 20;
inline constexpr std::size_t MaxScriptLineBytes = 4096;

// Reads all of `in` into `text`; false with `error` set (naming the line where it
// stopped) when the input is longer than MaxScriptBytes, a line longer than
// MaxScriptLineBytes, or the read fails.
bool readScriptText(std::istream& in, std::string& text, std::string& error);

}  // namespace velmora

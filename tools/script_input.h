// Reading a script with bounds, so that an endless or binary input ends with a message.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace velmora {

inline constexpr std::size_t MaxScriptBytes = std::size_t{64} << 20;
inline constexpr std::size_t MaxScriptLineBytes = 4096;

// A script read one line at a time, so that memory stays the same however long it is.
class ScriptLines {
 public:
  explicit ScriptLines(std::istream& in) : in_(in) {}

  // The next line without its "\n" and its number (from 1); false at the end, or with
  // `error` set (naming the line where it stopped) when the input is longer than
  // MaxScriptBytes, a line longer than MaxScriptLineBytes, or the read fails.
  bool next(std::string& line, int& lineNumber, std::string& error);

 private:
  std::istream& in_;
  std::size_t total_ = 0;
  int lineNumber_ = 0;
};

// Reads all of `in` into `text`, with the bounds of ScriptLines.
bool readScriptText(std::istream& in, std::string& text, std::string& error);

}  // namespace velmora

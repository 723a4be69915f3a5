// Bounded reading of a replay script.
#include "tools/script_input.h"

namespace velmora {

// Pulls a script from a stream byte by byte under two size limits, with readScriptText calling
// ScriptLines::next until it gives false and then telling the end from a failure by whether
// `error` is empty.
bool ScriptLines::next(std::string& line, int& lineNumber, std::string& error) {
  line.clear();
  error.clear();
  lineNumber = ++lineNumber_;
  bool any = false;
  for (;;) {
    const std::istream::int_type c = in_.get();
    if (c == std::istream::traits_type::eof()) break;
    any = true;
    if (++total_ > MaxScriptBytes) {
      error = std::to_string(lineNumber) + ": script is longer than " +
              std::to_string(MaxScriptBytes >> 20) + " MiB";
      return false;
    }
    if (c == '\n') return true;
    if (line.size() == MaxScriptLineBytes) {
      error = std::to_string(lineNumber) + ": line is longer than " +
              std::to_string(MaxScriptLineBytes) + " bytes";
      return false;
    }
    line += static_cast<char>(c);
  }
  if (in_.bad()) {
    error = "read failed";
    return false;
  }
  return any;
}

bool readScriptText(std::istream& in, std::string& text, std::string& error) {
  text.clear();
  ScriptLines lines(in);
  std::string line;
  int lineNumber = 0;
  bool ended = false;
  while (lines.next(line, lineNumber, error)) {
    text += line;
    text += '\n';
    // True only when the line ran into the end of the input: "a\nb" sets it at "b", so the added
    // newline goes again, while "a\n" keeps its own.
    ended = in.eof();
  }
  if (!error.empty()) return false;
  // The last line had no line end.
  if (ended && !text.empty()) text.pop_back();
  return true;
}

}  // namespace velmora

// The replay script: one action a line, read in full before anything is played.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct ScriptAction {
  enum class Kind { Press, Clock, Name, Command };
  Kind kind = Kind::Press;
  int line = 0;
  std::uint16_t command = 0;  // Command: the menu command's id
  std::uint8_t button = 0;    // Press: 0 left, 1 right
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t clock = 0;  // Clock: the millisecond part, 0..999
  std::string name;         // Name: the text the name-entry dialog ends with
};

struct ScriptError {
  int line = 0;
  std::string message;
};

struct ParsedScript {
  std::vector<ScriptAction> actions;
  std::optional<ScriptError> error;  // the first bad line; no actions are kept then
};

ParsedScript parseScript(std::string_view text);

// One line (without its line end) of a script read as a stream: true with `action` set for
// an action, true with `action` empty for a blank or comment line, false with `error` set
// for a bad line.
bool parseScriptLine(std::string_view line, int lineNumber, std::optional<ScriptAction>& action,
                     ScriptError& error);

// A whole decimal number within [low, high]; the message says what is wrong otherwise.
std::optional<long long> parseNumber(std::string_view text, long long low, long long high,
                                     std::string& message);

// A clock's millisecond part, read as a game number; the message says what is wrong
// otherwise, in parseNumber's words.
std::optional<std::uint16_t> parseClock(std::string_view text, std::string& message);

}  // namespace velmora

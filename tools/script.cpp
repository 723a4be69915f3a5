// Reading replay scripts: commands, presses, clock and name lines, comments and blank lines.
#include "tools/script.h"

#include <algorithm>
#include <charconv>

#include "base/hex.h"
#include "game/game_number.h"
#include "session/commands.h"

namespace velmora {

namespace {

// Turns script text into ScriptAction values, or into a message naming the line that is wrong.
// parseScriptLine strips a line and hands the rest to parseLine, which chooses the action by the
// first word, in exact capitals, and checks numbers through parseNumber or parseClock. parseScript
// does this for a whole text. The helpers pass views into the caller's text, and nothing is played
// here.
bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  return text;
}

// The words are views into `text` and last only as long as its storage. A run of blanks is one
// separator, so " 10 \t20 " gives "10" and "20" with no empty words.
std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  for (text = skipBlanks(text); !text.empty(); text = skipBlanks(text)) {
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end]))
      ++end;
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

// Script text goes back to a terminal: control bytes are shown as \xNN, and long words cut.
std::string quoted(std::string_view word) {
  constexpr std::size_t Longest = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < word.size() && i < Longest; ++i) {
    // Where char is signed, a byte from 0x80 up would be negative and count as a control byte; as
    // unsigned char it passes through unchanged.
    const auto c = static_cast<unsigned char>(word[i]);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += lowerHexDigit(c >> 4);
      out += lowerHexDigit(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  if (word.size() > Longest) out += "...";
  return out + "\"";
}

struct Command {
  std::string_view keyword;
  std::uint16_t id;
};

// The menu commands a script can give, carried out by the session as for any front end.
constexpr Command PlainCommands[] = {
    {"RESTART", CMD_RESTART},
    {"BEGINNER", CMD_BEGINNER},
    {"EXPERT", CMD_EXPERT},
    {"COLORS", CMD_COLORS},
};

// One non-blank, non-comment line; false with `message` set when it is not an action.
bool parseLine(std::string_view text, ScriptAction& action, std::string& message) {
  std::size_t keywordEnd = 0;
  while (keywordEnd < text.size() && !isBlank(text[keywordEnd]))
    ++keywordEnd;
  const std::string_view keyword = text.substr(0, keywordEnd);

  if (keyword == "NAME") {
    // Everything after the one separating blank is the name, blanks included.
    action.kind = ScriptAction::Kind::Name;
    // substr throws when it starts past the end. For a bare NAME, keywordEnd + 1 is 5 but the size
    // is 4, so min gives 4 and the name is empty.
    action.name = std::string(text.substr(std::min(keywordEnd + 1, text.size())));
    return true;
  }

  // NAME has to be dealt with before this, since splitting loses the blanks inside a name.
  const std::vector<std::string_view> words = splitWords(text.substr(keywordEnd));
  for (const Command& command : PlainCommands) {
    if (keyword != command.keyword) continue;
    if (!words.empty()) {
      message = std::string(keyword) + " takes no arguments, found " + quoted(words.front());
      return false;
    }
    action.kind = ScriptAction::Kind::Command;
    action.command = command.id;
    return true;
  }

  if (keyword == "L" || keyword == "R") {
    if (words.size() != 2) {
      message = std::string(keyword) + " needs two numbers: " + std::string(keyword) + " x y";
      return false;
    }
    std::string why;
    // The bounds are those of int16_t, so the casts below cannot change a value.
    const auto x = parseNumber(words[0], INT16_MIN, INT16_MAX, why);
    if (!x) {
      message = "x: " + why;
      return false;
    }
    const auto y = parseNumber(words[1], INT16_MIN, INT16_MAX, why);
    if (!y) {
      message = "y: " + why;
      return false;
    }
    action.kind = ScriptAction::Kind::Press;
    action.button = keyword == "L" ? 0 : 1;
    action.x = static_cast<std::int16_t>(*x);
    action.y = static_cast<std::int16_t>(*y);
    return true;
  }

  if (keyword == "CLOCK") {
    if (words.size() != 1) {
      message = "CLOCK needs one number: CLOCK ms";
      return false;
    }
    std::string why;
    const auto ms = parseClock(words[0], why);
    if (!ms) {
      message = "CLOCK: " + why;
      return false;
    }
    action.kind = ScriptAction::Kind::Clock;
    action.clock = *ms;
    return true;
  }

  message = "unknown command " + quoted(keyword);
  return false;
}

}  // namespace

// The whole text must be one decimal number with at most a leading minus: "+5", " 5" and "5x" are
// refused.
std::optional<long long> parseNumber(std::string_view text, long long low, long long high,
                                     std::string& message) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // On overflow from_chars still moves past every digit, so 99999999999999999999 reaches `end` and
  // is reported below as out of range, not as malformed.
  if (text.empty() || stop != end ||
      (error != std::errc{} && error != std::errc::result_out_of_range)) {
    message = quoted(text) + " is not a whole number";
    return std::nullopt;
  }
  if (error == std::errc::result_out_of_range || value < low || value > high) {
    message =
        quoted(text) + " is out of range " + std::to_string(low) + ".." + std::to_string(high);
    return std::nullopt;
  }
  return value;
}

// `message` is set only for a fault, so callers judge by the returned optional.
std::optional<std::uint16_t> parseClock(std::string_view text, std::string& message) {
  const GameNumberReading reading = readGameNumber(text);
  if (reading.fault == GameNumberFault::NotANumber) {
    message = quoted(text) + " is not a whole number";
  } else if (reading.fault == GameNumberFault::OutOfRange) {
    message = quoted(text) + " is out of range 0.." + std::to_string(LastGameNumber);
  }
  return reading.number;
}

// True with `action` empty means a blank or comment line, so callers test both.
bool parseScriptLine(std::string_view line, int lineNumber, std::optional<ScriptAction>& action,
                     ScriptError& error) {
  action.reset();
  // Lines are split at '\n' alone, so CRLF text leaves a '\r' that would join a name or the last
  // number.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // An indented # still starts a comment. Trailing blanks stay, and become part of a name.
  line = skipBlanks(line);
  if (line.empty() || line.front() == '#') return true;
  ScriptAction parsed;
  parsed.line = lineNumber;
  std::string message;
  if (!parseLine(line, parsed, message)) {
    error = ScriptError{lineNumber, message};
    return false;
  }
  action = std::move(parsed);
  return true;
}

// The first bad line drops all actions read so far, so a caller never gets part of a script. Blank
// and comment lines count towards line numbers, which start at 1.
ParsedScript parseScript(std::string_view text) {
  ParsedScript parsed;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    // Without a newline left, npos + 1 would wrap to 0 and the loop would never end. A final
    // newline adds no extra line.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    std::optional<ScriptAction> action;
    ScriptError error;
    if (!parseScriptLine(line, lineNumber, action, error)) {
      parsed.actions.clear();
      parsed.error = error;
      return parsed;
    }
    if (action) parsed.actions.push_back(std::move(*action));
  }
  return parsed;
}

}  // namespace velmora

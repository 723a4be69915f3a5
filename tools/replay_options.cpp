// Reading velmora-replay's options: --clock, --scores, --state, --picture, --help, --version.
#include "tools/replay_options.h"

#include <string_view>

#include "tools/script.h"

namespace velmora {

// Turns the arguments after the program name into a ReplayOptions, in one pass from left to right,
// and holds the help text. Each argument is tried as a script name, then as a flag, then as an
// option with a value, and the first that cannot be used ends the pass with a message. Values are
// stored as given except the clock, which goes through parseClock, so --clock and a CLOCK line in
// a script accept the same numbers.
const char* const ReplayUsage =
    "Usage: velmora-replay [OPTION]... [SCRIPT]\n"
    "Play a script of presses and menu commands on the game without a display.\n"
    "The script is read from SCRIPT, or from standard input when SCRIPT is missing or \"-\".\n"
    "\n"
    "Script lines:\n"
    "  L x y       left button pressed at client pixel (x, y)\n"
    "  R x y       right button pressed at client pixel (x, y)\n"
    "  CLOCK ms    from now on the clock's millisecond part reads ms (0-999)\n"
    "  NAME text   the name the name-entry dialog ends with from now on\n"
    "  RESTART, BEGINNER, EXPERT, COLORS   the menu commands\n"
    "  # ...       a comment; blank lines are ignored\n"
    "\n"
    "Options:\n"
    "  --clock MS        the clock's millisecond part at start-up (default 0)\n"
    "  --scores FILE     load the high scores from FILE and save them there\n"
    "                    (default: the default table, nothing saved)\n"
    "  --state FILE      write the final state to FILE as JSON\n"
    "  --picture FILE    write the final picture to FILE as binary PPM\n"
    "                    (FILE \"-\" is standard output)\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when an output file or the high scores cannot be\n"
    "written (the high scores are written last; another copy of the game holding\n"
    "them locked for 10 seconds counts), or memory runs out; 2 for a bad option or\n"
    "script, or a script or output that is the scores file or another output\n"
    "(nothing is written then).\n";

// Fields set before a failure keep their values, so `options` is complete only after true. A
// repeated option overwrites its earlier value, and --help does not end the pass: a bad argument
// after it still fails.
bool parseReplayOptions(const std::vector<std::string>& arguments, ReplayOptions& options,
                        std::string& error) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // After "--" even "--state" is a script name. An empty argument counts as one too.
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      if (options.scriptFile) {
        error = "more than one script given: " + argument;
        return false;
      }
      options.scriptFile = argument;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help") {
      options.help = true;
      continue;
    }
    if (argument == "--version") {
      options.version = true;
      continue;
    }

    // Options with a value take it as the next argument or after '='.
    std::string name = argument;
    std::optional<std::string> value;
    // Split at the first '=', so --state=a=b gives the value a=b. The flags were matched whole
    // above, so --help=x ends as unknown option --help.
    if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    if (name != "--clock" && name != "--scores" && name != "--state" && name != "--picture") {
      error = "unknown option " + name;
      return false;
    }
    if (!value) {
      if (i + 1 >= arguments.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like, and stepping i keeps it from being read
      // again as a script name.
      value = arguments[++i];
    }
    // Catches --scores= as well as an empty next argument. An empty scoresFile stands for no
    // scores file, so the scores would silently not be saved.
    if (value->empty()) {
      error = "option " + name + " needs a value";
      return false;
    }
    if (name == "--clock") {
      std::string why;
      const auto ms = parseClock(*value, why);
      if (!ms) {
        error = "--clock: " + why;
        return false;
      }
      options.clock = *ms;
    } else if (name == "--scores") {
      options.scoresFile = *value;
    } else if (name == "--state") {
      options.stateFile = *value;
    } else {
      options.pictureFile = *value;
    }
  }
  return true;
}

}  // namespace velmora

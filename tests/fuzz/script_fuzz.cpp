// Fuzz entry for the replay tool's script reader: whatever the text, it gives either the
// first bad line and no actions, or actions whose every field is one the tool can play.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "session/commands.h"
#include "tools/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  using fuzz::require;
  const std::string_view text = fuzz::asText(data, size);
  const ParsedScript script = parseScript(text);
  if (script.error) {
    require(script.actions.empty());
    require(script.error->line >= 1);
    require(!script.error->message.empty());
    return 0;
  }
  int line = 0;
  for (const ScriptAction& action : script.actions) {
    require(action.line > line);
    line = action.line;
    switch (action.kind) {
      case ScriptAction::Kind::Press:
        require(action.button <= 1);
        break;
      case ScriptAction::Kind::Clock:
        require(action.clock <= 999);
        break;
      case ScriptAction::Kind::Name:
        // The rest of one line: never a line break.
        require(action.name.find('\n') == std::string::npos);
        break;
      case ScriptAction::Kind::Command:
        // Only the commands a script may give, never a dialog or Exit.
        require(action.command == CMD_RESTART || action.command == CMD_BEGINNER ||
                action.command == CMD_EXPERT || action.command == CMD_COLORS);
        break;
    }
  }
  return 0;
}

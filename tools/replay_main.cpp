// velmora-replay: plays a script of presses and commands on the core, without a display.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/output_file.h"
#include "tools/picture_ppm.h"
#include "tools/replay_options.h"
#include "tools/replay_session.h"
#include "tools/script.h"
#include "tools/state_json.h"
#include "velmora_version.h"

namespace {

constexpr int ExitWriteFailed = 1;
constexpr int ExitBadInput = 2;

int fail(int code, const std::string& message) {
  std::cerr << "velmora-replay: " << message << '\n';
  if (code == ExitBadInput) std::cerr << "Try 'velmora-replay --help' for more information.\n";
  return code;
}

bool readScript(const velmora::ReplayOptions& options, std::string& text, std::string& name) {
  if (!options.scriptFile || *options.scriptFile == "-") {
    name = "<stdin>";
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return !std::cin.bad();
  }
  name = options.scriptFile->string();
  std::error_code error;
  if (std::filesystem::is_directory(*options.scriptFile, error)) return false;
  std::ifstream in(*options.scriptFile, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  velmora::ReplayOptions options;
  std::string error;
  if (!velmora::parseReplayOptions(arguments, options, error)) return fail(ExitBadInput, error);
  if (options.help) {
    std::cout << velmora::ReplayUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "velmora-replay " << VELMORA_VERSION << '\n';
    return 0;
  }

  std::string text;
  std::string scriptName;
  if (!readScript(options, text, scriptName)) {
    return fail(ExitBadInput, "cannot read script " + scriptName);
  }
  // The whole script is checked before anything is played, so a bad line can never leave
  // a half-played run behind, not even in the scores file.
  const velmora::ParsedScript script = velmora::parseScript(text);
  if (script.error) {
    return fail(ExitBadInput, scriptName + ":" + std::to_string(script.error->line) + ": " +
                                  script.error->message);
  }

  velmora::ReplaySession session(options.scoresFile, options.clock);
  session.play(script.actions);

  // Both outputs are written in full before either replaces a file.
  velmora::PendingOutput state;
  velmora::PendingOutput picture;
  if (options.stateFile &&
      !state.write(
          *options.stateFile,
          velmora::formatStateJson(session.game(), session.highScores(), session.finishedGames()),
          error)) {
    return fail(ExitWriteFailed, error);
  }
  if (options.pictureFile &&
      !picture.write(*options.pictureFile, velmora::formatPicturePpm(session.picture()), error)) {
    return fail(ExitWriteFailed, error);
  }
  if (options.stateFile && !state.commit(error)) return fail(ExitWriteFailed, error);
  if (options.pictureFile && !picture.commit(error)) return fail(ExitWriteFailed, error);
  return 0;
}

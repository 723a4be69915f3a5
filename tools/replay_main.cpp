// velmora-replay: plays a script of presses and commands on the core, without a display.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "base/safe_file_write.h"
#include "tools/picture_ppm.h"
#include "tools/replay_options.h"
#include "tools/replay_session.h"
#include "tools/script.h"
#include "tools/script_input.h"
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

bool readScript(const velmora::ReplayOptions& options, std::string& text, std::string& error) {
  if (!options.scriptFile || *options.scriptFile == "-") {
    if (velmora::readScriptText(std::cin, text, error)) return true;
    error = "<stdin>:" + error;
    return false;
  }
  const std::string name = options.scriptFile->string();
  std::error_code failure;
  std::ifstream in;
  if (!std::filesystem::is_directory(*options.scriptFile, failure))
    in.open(*options.scriptFile, std::ios::binary);
  if (!in) {
    error = "cannot read script " + name;
    return false;
  }
  if (velmora::readScriptText(in, text, error)) return true;
  error = name + ":" + error;
  return false;
}

// Where an output goes: "-" is standard output, and a FIFO or a device is written into.
velmora::FileWriteOptions outputOptions() {
  velmora::FileWriteOptions options;
  options.writeThroughNonRegular = true;
  options.dashIsStandardOutput = true;
  return options;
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
  if (!readScript(options, text, error)) return fail(ExitBadInput, error);
  const std::string scriptName =
      options.scriptFile && *options.scriptFile != "-" ? options.scriptFile->string() : "<stdin>";
  // The whole script is checked before anything is played, so a bad line can never leave
  // a half-played run behind, not even in the scores file.
  const velmora::ParsedScript script = velmora::parseScript(text);
  if (script.error) {
    return fail(ExitBadInput, scriptName + ":" + std::to_string(script.error->line) + ": " +
                                  script.error->message);
  }

  // Every output is made before anything is played, and the scores file is written last,
  // so a run that fails on the way leaves the scores as they were and can be run again.
  velmora::PendingFile state(outputOptions());
  velmora::PendingFile picture(outputOptions());
  if (options.stateFile && !state.open(*options.stateFile, error))
    return fail(ExitWriteFailed, error);
  if (options.pictureFile && !picture.open(*options.pictureFile, error))
    return fail(ExitWriteFailed, error);

  velmora::ReplaySession session(options.scoresFile, options.clock);
  session.highScores().saveOnInsert = false;
  session.play(script.actions);

  // Both outputs are written in full before either replaces a file.
  if (options.stateFile &&
      !state.write(
          velmora::formatStateJson(session.game(), session.highScores(), session.finishedGames()),
          error)) {
    return fail(ExitWriteFailed, error);
  }
  if (options.pictureFile && !picture.write(velmora::formatPicturePpm(session.picture()), error)) {
    return fail(ExitWriteFailed, error);
  }
  if (options.stateFile && !state.commit(error)) return fail(ExitWriteFailed, error);
  if (options.pictureFile && !picture.commit(error)) return fail(ExitWriteFailed, error);
  if (!session.highScores().unsaved.empty() &&
      !velmora::saveHighScores(session.highScores(), &error)) {
    return fail(ExitWriteFailed, "high scores not saved: " + error);
  }
  return 0;
}

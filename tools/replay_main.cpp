// velmora-replay: plays a script of presses and commands on the core, without a display.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/safe_file_write.h"
#include "tools/descriptor_input.h"
#include "tools/picture_ppm.h"
#include "tools/replay_options.h"
#include "tools/replay_session.h"
#include "tools/same_file.h"
#include "tools/script.h"
#include "tools/script_input.h"
#include "tools/state_json.h"
#include "velmora_version.h"

namespace {

constexpr int ExitWriteFailed = 1;
constexpr int ExitBadInput = 2;
// Another copy may be saving; a copy that never lets go is given up on after this.
constexpr int LockPatienceMilliseconds = 10000;

int fail(int code, const std::string& message) {
  std::cerr << "velmora-replay: " << message << '\n';
  if (code == ExitBadInput) std::cerr << "Try 'velmora-replay --help' for more information.\n";
  return code;
}

// A descriptor 0, 1 or 2 left closed by the caller would be taken by the next file this
// program opens, and what is meant for standard output would go into that file.
// True when standard output was one of them: "-" then names nothing to write to.
bool openMissingStandardDescriptors() {
  bool outputClosed = false;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) outputClosed = true;
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) _exit(ExitWriteFailed);  // nothing else can safely be opened
    if (opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
  return outputClosed;
}

// Where an output goes: "-" is standard output, and a FIFO or a device is written into.
velmora::FileWriteOptions outputOptions() {
  velmora::FileWriteOptions options;
  options.writeThroughNonRegular = true;
  options.dashIsStandardOutput = true;
  return options;
}

struct NamedFile {
  const char* option;
  std::filesystem::path path;
  std::optional<velmora::FileIdentity> identity;
};

// The scores file is never the script or an output, and no two of the script and the
// outputs are one file that one of them replaces: links, hard links and "-" included.
// Two written through one FIFO, device or open file (a terminal) just follow each other
// there. Empty when all differ.
std::string clashOf(const velmora::ReplayOptions& options) {
  std::vector<NamedFile> files;
  if (!options.scoresFile.empty())
    files.push_back(
        {"--scores", options.scoresFile, velmora::identifyFile(options.scoresFile, -1)});
  const std::filesystem::path script = options.scriptFile.value_or("-");
  files.push_back({"the script", script, velmora::identifyFile(script, STDIN_FILENO)});
  if (options.stateFile)
    files.push_back(
        {"--state", *options.stateFile, velmora::identifyFile(*options.stateFile, STDOUT_FILENO)});
  if (options.pictureFile)
    files.push_back({"--picture", *options.pictureFile,
                     velmora::identifyFile(*options.pictureFile, STDOUT_FILENO)});
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      const NamedFile& a = files[i];
      const NamedFile& b = files[j];
      if (!a.identity || !b.identity || !sameFile(*a.identity, *b.identity)) continue;
      const bool scores = a.option == std::string_view("--scores");
      if (!scores && !a.identity->replaced && !b.identity->replaced) continue;
      return std::string(a.option) + " and " + b.option + " are the same file: " + a.path.string() +
             (a.path == b.path ? "" : ", " + b.path.string());
    }
  }
  return {};
}

int run(const velmora::ReplayOptions& options, bool outputClosed) {
  if (const std::string clash = clashOf(options); !clash.empty()) return fail(ExitBadInput, clash);
  if (outputClosed && (options.stateFile == "-" || options.pictureFile == "-"))
    return fail(ExitWriteFailed, "cannot write to standard output: it is closed");

  const bool fromStandardInput = !options.scriptFile || *options.scriptFile == "-";
  const std::string scriptName = fromStandardInput ? "<stdin>" : options.scriptFile->string();
  std::ifstream file;
  if (!fromStandardInput) {
    std::error_code failure;
    if (std::filesystem::is_directory(*options.scriptFile, failure))
      return fail(ExitBadInput, "cannot read script " + scriptName + ": " + std::strerror(EISDIR));
    file.open(*options.scriptFile, std::ios::binary);
    if (!file) return fail(ExitBadInput, "cannot read script " + scriptName);
  }
  // Standard input is read from its descriptor, so that a read error is one, as it is for a
  // named script.
  velmora::DescriptorInput standardInput(STDIN_FILENO);
  std::istream standardStream(&standardInput);
  std::istream& in = fromStandardInput ? standardStream : file;

  velmora::ReplaySession session(options.scoresFile, options.clock);
  session.highScores().saveOnInsert = false;
  session.highScores().lockPatienceMilliseconds = LockPatienceMilliseconds;
  // The script is played as it is read, so memory stays the same however long it is. A
  // bad line still leaves nothing behind: the outputs are made, and the scores saved,
  // only once the whole script has been played.
  velmora::ScriptLines lines(in);
  std::string line;
  std::string error;
  int lineNumber = 0;
  while (lines.next(line, lineNumber, error)) {
    std::optional<velmora::ScriptAction> action;
    velmora::ScriptError bad;
    if (!velmora::parseScriptLine(line, lineNumber, action, bad))
      return fail(ExitBadInput, scriptName + ":" + std::to_string(bad.line) + ": " + bad.message);
    if (action) session.play(*action);
  }
  if (!error.empty() && fromStandardInput && standardInput.error() != 0)
    return fail(ExitBadInput,
                "cannot read script " + scriptName + ": " + std::strerror(standardInput.error()));
  if (!error.empty()) return fail(ExitBadInput, scriptName + ":" + error);

  // Both outputs are made and written in full before either replaces a file, and the
  // scores file is written last, so a run that fails on the way leaves the scores as
  // they were and can be run again.
  velmora::PendingFile state(outputOptions());
  velmora::PendingFile picture(outputOptions());
  if (options.stateFile && !state.open(*options.stateFile, error))
    return fail(ExitWriteFailed, error);
  if (options.pictureFile && !picture.open(*options.pictureFile, error))
    return fail(ExitWriteFailed, error);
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

}  // namespace

int main(int argc, char** argv) {
  const bool outputClosed = openMissingStandardDescriptors();
  try {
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
    return run(options, outputClosed);
  } catch (const std::bad_alloc&) {
    // Whatever was pending is discarded on the way out: nothing half made is left.
    static const char message[] = "velmora-replay: out of memory\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    return ExitWriteFailed;
  }
}

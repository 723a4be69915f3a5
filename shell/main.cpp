// velmora: the desktop program's entry point.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "shell/main_window.h"
#include "shell/program_options.h"
#include "shell/scores_location.h"
#include "shell/startup_messages.h"
#include "ui/first_game_clock.h"
#include "velmora_version.h"

int main(int argc, char** argv) {
  const velmora::ProgramOptions options = velmora::parseProgramOptions(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "velmora: %s (see velmora --help)\n", options.error.c_str());
    return 2;
  }
  if (options.help || options.version) {
    std::fputs((options.help ? velmora::helpText() : velmora::versionText()).c_str(), stdout);
    return 0;
  }

  velmora::beginStartupMessages();
  QApplication application(argc, argv);
  velmora::endStartupMessages();
  QApplication::setApplicationName(QStringLiteral("velmora"));
  QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));

  const std::filesystem::path scoresFile = velmora::findScoresFile(options.scoresFile);
  if (scoresFile.empty()) std::fputs(velmora::NoDataDirectoryNotice, stderr);
  velmora::MainWindowOptions windowOptions{scoresFile};
  if (options.firstGame) {
    windowOptions.clock =
        velmora::firstReadingThen(*options.firstGame, velmora::realClockMillisecond);
  }
  velmora::MainWindow window(std::move(windowOptions));
  window.show();
  const int code = QApplication::exec();
  // Qt 6.4's Wayland platform can hang for good while it closes its connection (its event
  // thread waits for a read that never comes). Nothing is left to do at the end: scores are
  // saved when they are made and nothing is freed on purpose. So the process ends here, and
  // the compositor takes its windows down with the connection.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}

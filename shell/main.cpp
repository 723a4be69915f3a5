// velmora: the desktop program's entry point.
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <QApplication>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "shell/exit_save.h"
#include "shell/main_window.h"
#include "shell/program_options.h"
#include "shell/scores_location.h"
#include "shell/startup_messages.h"
#include "shell/wayland_offers.h"
#include "ui/first_game_clock.h"
#include "velmora_version.h"

namespace {

// Whether the address space has a limit (ulimit -v, or one on data). Without one the probes
// below cannot fail for want of room, and a start-up spares them.
bool addressSpaceLimited() {
  for (const auto resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY) return true;
  }
  return false;
}

// Qt starts threads of its own while the window is made (its session-bus connection) and
// waits for them forever when the system refuses one, as it does when little address
// space is left (ulimit -v). One thread started and ended here shows whether one can be
// had; its stack stays cached for the next thread, so Qt's then gets it. 0 when it could
// be started, otherwise the error.
int threadCanStart() {
  pthread_t thread;
  const int failure = pthread_create(
      &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr);
  if (failure == 0) pthread_join(thread, nullptr);
  return failure;
}

// Making the window loads fonts and their configuration, which end the program where an
// allocation fails; this much address space free beforehand is plenty for them.
constexpr std::size_t WindowHeadroomBytes = std::size_t{8} << 20;

int headroomIsFree() {
  void* const room =
      mmap(nullptr, WindowHeadroomBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return errno;
  munmap(room, WindowHeadroomBytes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const velmora::ProgramOptions options = velmora::parseProgramOptions(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "velmora: %s\nTry 'velmora --help' for more information.\n",
                 options.error.c_str());
    return 2;
  }
  if (options.help || options.version) {
    std::fputs((options.help ? velmora::helpText() : velmora::versionText()).c_str(), stdout);
    return 0;
  }

  // Asked once, before Qt connects: whether the compositor draws the windows' title bars.
  velmora::setWaylandOffers(velmora::askWaylandCompositor());
  // On X11 the paints go to the server over the connection, not through shared memory. Qt
  // waits for the server to finish reading a shared image before painting any part of it
  // again, a round trip that each press pays, as it repaints the cell the last one drew,
  // while the few kilobytes of a cell cost less to send.
  // A player who set the variable keeps what it says.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  velmora::beginStartupMessages();
  QApplication application(argc, argv);
  velmora::endStartupMessages();
  QApplication::setApplicationName(QStringLiteral("velmora"));
  QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));

  int failure = 0;
  if (addressSpaceLimited()) {
    failure = threadCanStart();
    if (failure == 0) failure = headroomIsFree();
  }
  if (failure != 0) {
    std::fprintf(stderr, "velmora: too little memory to run (%s)\n", std::strerror(failure));
    return 1;
  }

  const std::filesystem::path scoresFile = velmora::findScoresFile(options.scoresFile);
  if (scoresFile.empty()) std::fputs(velmora::NoDataDirectoryNotice, stderr);
  velmora::MainWindowOptions windowOptions{scoresFile};
  if (options.firstGame) {
    windowOptions.clock =
        velmora::firstReadingThen(*options.firstGame, velmora::realClockMillisecond);
  }
  velmora::MainWindow window(std::move(windowOptions));
  window.highScores().keptFile = velmora::findKeptEntriesFile();
  velmora::saveKeptEntries(window.highScores());
  window.show();
  const int code = QApplication::exec();
  // The window goes at once; the last save, which may wait a moment for the lock, comes
  // after it.
  window.hide();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QGuiApplication::sync();
  // The window's timer that tries a busy save again ends with the loop.
  velmora::saveBeforeExit(window.highScores());
  // Qt 6.4's Wayland platform can hang for good while it closes its connection (its event
  // thread waits for a read that never comes). Nothing is left to do at the end: the scores
  // had their last save just now and nothing is freed on purpose. So the process ends here,
  // and the compositor takes its windows down with the connection.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}

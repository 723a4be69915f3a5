// The window's costs: one press handled and repainted, and start-up to the first paint
// next to a bare Qt window with a menu bar and one 320 x 320 image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <memory>
#include <random>

#include "session/session.h"
#include "shell/board_view.h"
#include "shell/main_window.h"

namespace {

// Each benchmark brings its own application, so that the start-up pairs below can
// make and end one per iteration.
struct Application {
  int argc = 1;
  char name[8] = "bench";
  char* argv[2] = {name, nullptr};
  QApplication application{argc, argv};
};

void waitUntil(const std::function<bool()>& done) {
  while (!done())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void showAndWaitForPaint(velmora::MainWindow& window) {
  window.show();
  waitUntil([&window] { return window.view().paintCount() > 0; });
}

// A press at a random client pixel, delivered as Qt delivers it, with the cursor where
// the press is: the game handles it and the client is repainted at once.
void BM_PressHandledAndRepainted(benchmark::State& state) {
  Application application;
  velmora::MainWindow window(velmora::MainWindowOptions{});
  // A finished game would open the modal name entry; the timed loop runs none.
  window.session().setDialogs(nullptr);
  showAndWaitForPaint(window);
  velmora::BoardView& view = window.view();
  QPoint cursor;
  window.setCursorReader([&cursor] { return cursor; });
  std::mt19937 random(7);
  const auto paintsBefore = view.paintCount();
  for (auto _ : state) {
    const QPoint at(static_cast<int>(5 + random() % 310), static_cast<int>(5 + random() % 279));
    const Qt::MouseButton button = random() % 5 < 3 ? Qt::LeftButton : Qt::RightButton;
    cursor = view.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(cursor), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
  }
  state.counters["paints_per_press"] = static_cast<double>(view.paintCount() - paintsBefore) /
                                       static_cast<double>(state.iterations());
}
BENCHMARK(BM_PressHandledAndRepainted)->Unit(benchmark::kMicrosecond);

// Start-up: the score table, the picture, the first game and the palette, the window
// built and shown, until its first paint is done.
void BM_StartupToFirstPaint(benchmark::State& state) {
  Application application;
  for (auto _ : state) {
    auto window = std::make_unique<velmora::MainWindow>(velmora::MainWindowOptions{});
    showAndWaitForPaint(*window);
    state.PauseTiming();
    window.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMillisecond);

// The part of start-up that is the game's own: table, picture, first game, palette.
void BM_StartupChainOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto session = std::make_unique<velmora::Session>();
    session->start({});
    benchmark::DoNotOptimize(session->picture().image.left.data());
  }
}
BENCHMARK(BM_StartupChainOnly)->Unit(benchmark::kMillisecond);

class BareView : public QWidget {
 public:
  BareView() : image_(320, 320, QImage::Format_RGB32) {
    setFixedSize(320, 320);
    image_.fill(Qt::darkGray);
  }
  bool painted = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
    painted = true;
  }

 private:
  QImage image_;
};

// The yardstick: a plain window with a one-menu bar and one 320 x 320 image.
void showBareWindow() {
  auto window = std::make_unique<QMainWindow>();
  window->menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Exit"));
  auto* view = new BareView;
  window->setCentralWidget(view);
  window->show();
  waitUntil([view] { return view->painted; });
}

void BM_BareWindowToFirstPaint(benchmark::State& state) {
  Application application;
  for (auto _ : state)
    showBareWindow();
}
BENCHMARK(BM_BareWindowToFirstPaint)->Unit(benchmark::kMillisecond);

// The program's start-up as a player waits for it: the application (platform, fonts)
// made, the window shown and painted once, and everything ended again; next to the
// same for the bare window.
void BM_ProgramStartupToFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    Application application;
    velmora::MainWindow window(velmora::MainWindowOptions{});
    showAndWaitForPaint(window);
  }
}
BENCHMARK(BM_ProgramStartupToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_BareProgramStartupToFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    Application application;
    showBareWindow();
  }
}
BENCHMARK(BM_BareProgramStartupToFirstPaint)->Unit(benchmark::kMillisecond);

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform says so for every window it shows; it is not the program's.
void quietPlatformNotices(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("This plugin does not support"))) return;
  defaultHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  defaultHandler = qInstallMessageHandler(quietPlatformNotices);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

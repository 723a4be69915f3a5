// The yardstick for the whole-program figures: a bare Qt window with a menu bar and a 320 x 320
// image. It repaints the image at every press; with --ignore-presses it does nothing with them,
// which leaves the toolkit's own cost of a press.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

namespace {

// Repaints on every press, as the game's board does, so the cost of a click compares; or
// takes no notice of presses at all.
class ImageWidget : public QWidget {
 public:
  explicit ImageWidget(bool repaintOnPress)
      : image_(320, 320, QImage::Format_Indexed8), repaintOnPress_(repaintOnPress) {
    image_.setColorTable({qRgb(143, 143, 143)});
    image_.fill(0);
    setFixedSize(320, 320);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(rect(), image_);
  }
  void mousePressEvent(QMouseEvent*) override {
    if (repaintOnPress_) update();
  }

 private:
  QImage image_;
  bool repaintOnPress_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool ignorePresses = QApplication::arguments().contains(QStringLiteral("--ignore-presses"));
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("BARE"));
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  QAction* exitAction = file->addAction(QStringLiteral("&Exit"));
  QObject::connect(exitAction, &QAction::triggered, &app, &QApplication::quit);
  window.setCentralWidget(new ImageWidget(!ignorePresses));
  window.move(10, 10);
  window.show();
  return app.exec();
}

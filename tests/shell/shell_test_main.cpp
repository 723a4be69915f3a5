// The shell tests' entry point: one QApplication, and Qt warnings fail the running test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QString>

namespace {

// Messages the offscreen platform gives for requests it cannot carry out; they say
// nothing about the program.
bool isPlatformNotice(const QString& text) {
  return text.startsWith(QLatin1String("This plugin does not support"));
}

void failOnWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg || isPlatformNotice(text)) return;
  ADD_FAILURE() << "Qt message: " << text.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (ctest's discovery, at build time) needs no window system.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velmora-shell-tests"));
  qInstallMessageHandler(failOnWarning);
  return RUN_ALL_TESTS();
}

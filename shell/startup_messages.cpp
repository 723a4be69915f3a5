// The start-up message handler.
#include "shell/startup_messages.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmora {

namespace {

struct KeptMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<KeptMessage>& keptMessages() {
  static std::vector<KeptMessage> messages;
  return messages;
}

void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    keptMessages().push_back({type, context.category ? context.category : "", text});
    return;
  }
  // The first warning usually names the cause ("could not connect to display :0");
  // the fatal message itself is a paragraph about plugins.
  QString cause = text.section(QLatin1Char('\n'), 0, 0);
  for (const KeptMessage& kept : keptMessages()) {
    if (kept.type == QtWarningMsg || kept.type == QtCriticalMsg) {
      cause = kept.text.section(QLatin1Char('\n'), 0, 0);
      break;
    }
  }
  std::fprintf(stderr, "velmora: cannot open a display: %s\n", cause.toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

void beginStartupMessages() {
  previousHandler = qInstallMessageHandler(keepMessage);
}

void endStartupMessages() {
  qInstallMessageHandler(previousHandler);
  for (const KeptMessage& kept : keptMessages()) {
    const QMessageLogContext context(nullptr, 0, nullptr, kept.category.c_str());
    qt_message_output(kept.type, context, kept.text);
  }
  keptMessages().clear();
}

}  // namespace velmora

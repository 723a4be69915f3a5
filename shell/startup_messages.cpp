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

// The display that the window system behind a message was asked for, as the variable that
// names it: "DISPLAY=:0", "WAYLAND_DISPLAY is not set"; both where the message does not tell.
std::string displayTried(const std::string& category, const QString& cause) {
  std::string tried;
  const auto name = [&tried](const char* variable) {
    if (!tried.empty()) tried += ", ";
    const char* value = std::getenv(variable);
    tried += value != nullptr && *value != '\0' ? std::string(variable) + "=" + value
                                                : std::string(variable) + " is not set";
  };
  const bool x11 = category.rfind("qt.qpa.xcb", 0) == 0;
  const bool wayland =
      category.find("wayland") != std::string::npos || cause.contains(QLatin1String("wl_display"));
  if (x11 || !wayland) name("DISPLAY");
  if (wayland || !x11) name("WAYLAND_DISPLAY");
  return tried;
}

void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    keptMessages().push_back({type, context.category ? context.category : "", text});
    return;
  }
  // The first warning usually names the cause ("could not connect to display :0");
  // the fatal message itself is a paragraph about plugins.
  QString cause = text.section(QLatin1Char('\n'), 0, 0);
  std::string category = context.category ? context.category : "";
  for (const KeptMessage& kept : keptMessages()) {
    if (kept.type == QtWarningMsg || kept.type == QtCriticalMsg) {
      cause = kept.text.section(QLatin1Char('\n'), 0, 0).trimmed();
      category = kept.category;
      break;
    }
  }
  std::fprintf(stderr, "velmora: cannot open a display (%s): %s\n",
               displayTried(category, cause).c_str(), cause.toLocal8Bit().constData());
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

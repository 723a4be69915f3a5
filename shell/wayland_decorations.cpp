// Qt's Wayland title bars: its switches, and the decorations installed beside it.
#include "shell/wayland_decorations.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QString>

namespace velmora {

namespace {

// Qt's own decoration, the one it draws where nothing else is asked for or found.
const char* const QtDecoration = "bradient";

}  // namespace

bool waylandDecorationInstalled(const QString& name) {
  for (const QString& root : QCoreApplication::libraryPaths()) {
    const QDir folder(root + QLatin1String("/wayland-decoration-client"));
    for (const QString& file : folder.entryList(QDir::Files)) {
      const QPluginLoader plugin(folder.absoluteFilePath(file));
      const QJsonArray keys =
          plugin.metaData().value(QLatin1String("MetaData")).toObject().value("Keys").toArray();
      for (const auto& key : keys) {
        // Qt keeps the keys in lower case and looks the asked name up as it is given.
        if (key.toString().toLower() == name) return true;
      }
    }
  }
  return false;
}

bool qtDrawsTitleBar() {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
  // Qt reads this switch as a number: only a non-zero one turns its title bars off ("0" or an
  // empty value leaves them on, maximise button and all).
  if (qEnvironmentVariableIntValue("QT_WAYLAND_DISABLE_WINDOWDECORATION") != 0) return false;
  const QString decoration = qEnvironmentVariable("QT_WAYLAND_DECORATION");
  return decoration.isEmpty() || decoration == QLatin1String(QtDecoration) ||
         !waylandDecorationInstalled(decoration);
}

}  // namespace velmora

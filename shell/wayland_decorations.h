// Which title bar Qt's Wayland platform would put on a window.
#pragma once

class QString;

namespace velmora {

// Whether Qt would draw its own title bar (minimise, maximise and close on every window) on
// the program's windows: on Wayland, unless its switch turns title bars off or names another
// decoration that is installed. Qt falls back to its own for a name it does not find.
bool qtDrawsTitleBar();

// Whether a decoration plugin that Qt's Wayland platform finds under `name` is installed where
// Qt looks for plugins. Only the plugins' metadata is read: none is loaded.
bool waylandDecorationInstalled(const QString& name);

}  // namespace velmora

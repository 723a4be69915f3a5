// Placing top-level windows by their frames, and the frame decorations they ask for.
#include "shell/window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "shell/owner_keys.h"
#include "shell/title_bar.h"
#include "shell/wayland_offers.h"

#if VELMORA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace velmora {

namespace {

// Whether the window system places and sizes windows itself, whatever they ask for: on
// Wayland a compositor may maximise any window, also one whose minimum and maximum sizes are
// equal, and a window must then take exactly the size it is given.
bool compositorDecidesGeometry() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Keeps a fixed-size window at its size. A compositor may maximise any window or make it
// full-screen, also one whose minimum and maximum sizes are equal, and some (Weston) end the
// program whose window does not then take exactly the size they give; others tile a window
// unless its minimum and maximum sizes are equal.
enum class SizeRule {
  // Minimum and maximum equal for the window's whole life, so that a tiling compositor floats
  // it. A maximise or full screen it is given anyway makes it a normal window again at once,
  // its fixed size declared anew.
  FixedForLife,
  // The maximum lifted once the window is shown, so that it takes any size it is given while
  // maximised or full-screen, its content at the top-left and the rest its background (a main
  // window's client grows with it and fills that itself); as a normal window it goes back to
  // its size.
  TakesForcedSizes,
};

class SizeKeeper : public QObject {
 public:
  // A window narrower than `minimumWidth` (what its own title bar needs for its title) is
  // made that wide.
  SizeKeeper(QWidget& window, SizeRule rule, int minimumWidth = 0)
      : QObject(&window), window_(window), rule_(rule), minimumWidth_(minimumWidth) {
    window.installEventFilter(this);
    if (window.isVisible()) declare();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_.windowHandle() && watched != nullptr &&
        event->type() == QEvent::WindowStateChange) {
      repaintIfMadeNormal(static_cast<QWindowStateChangeEvent&>(*event));
      return false;
    }
    if (watched != &window_) return false;
    if (event->type() == QEvent::Show && !event->spontaneous() && normal_.isEmpty()) {
      declare();
    } else if (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange) {
      // Queued: the state that goes with a new size may still be on its way.
      QTimer::singleShot(0, this, &SizeKeeper::restore);
    }
    return false;
  }

 private:
  // Called when the window is about to be mapped: its layout has fixed its size by then.
  void declare() {
    if (QLayout* layout = window_.layout()) {
      layout->activate();
      layout->setSizeConstraint(QLayout::SetNoConstraint);
    }
    normal_ = window_.size();
    normal_.setWidth(std::max(normal_.width(), minimumWidth_));
    window_.setFixedSize(normal_);
    if (rule_ == SizeRule::FixedForLife) return;
    window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (auto* main = qobject_cast<QMainWindow*>(&window_)) {
      if (QWidget* client = main->centralWidget())
        client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
  }

  void restore() {
    if (normal_.isEmpty()) return;
    const Qt::WindowStates forced = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (window_.windowState() & forced) {
      if (rule_ == SizeRule::TakesForcedSizes) return;
      window_.setWindowState(window_.windowState() & ~forced);
      // Declared anew: the window system is told the sizes only when they change.
      window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      window_.setFixedSize(normal_);
      if (QWindow* handle = window_.windowHandle()) handle->installEventFilter(this);
    } else if (window_.size() != normal_) {
      window_.resize(normal_);
    }
  }

  // When the window system makes the window a normal one again, a new frame: a Wayland
  // compositor applies the state it sent only with the next frame after the answer, and Qt 6.4
  // draws none for a state that leaves the size as it was (KWin kept the window full-screen,
  // without its title bar, until its picture next changed).
  void repaintIfMadeNormal(const QWindowStateChangeEvent& change) {
    const Qt::WindowStates forced = Qt::WindowMaximized | Qt::WindowFullScreen;
    if ((change.oldState() & forced) && !(window_.windowHandle()->windowStates() & forced))
      window_.update();
  }

  QWidget& window_;
  SizeRule rule_;
  int minimumWidth_;
  QSize normal_;
};

// Whether a window manager may put a frame around `window`. On X11 a running window manager
// names its check window on the root window; other window systems always frame.
bool windowManagerMayFrame(QWidget& window);

// Whether the X window manager is Weston's. It takes a window's place from where the window
// was made, as its frame's corner, and only when nothing moved it before it was mapped: it
// answers every move request of a window by putting it back inside its frame.
bool westonWindowManager();

// Asks for the frame's place when the window is about to be mapped, then checks the result
// once, when the window manager has framed and activated the window (or a moment after it was
// shown, if it is not activated), and puts the frame's corner on the asked place if the window
// manager put it elsewhere. While the window is being framed Qt's idea of its place passes
// through states that are not yet true, and later moves are the player's: it checks only then.
class FramePlacer : public QObject {
 public:
  FramePlacer(QWidget& window, QPoint at) : QObject(&window), window_(window), at_(at) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_) return false;
    if (event->type() == QEvent::Show && !event->spontaneous() && !asked_) {
      asked_ = true;
      askForFramePosition();
      // With no window manager there will be no frame to check, and a timer would only wake
      // the idle program once more.
      if (windowManagerMayFrame(window_))
        QTimer::singleShot(CheckAfterMs, this, &FramePlacer::checkOnce);
      else
        finish();
    } else if (event->type() == QEvent::WindowActivate && asked_) {
      // Queued: the activation arrives with the window's new place still on its way.
      QTimer::singleShot(0, this, &FramePlacer::checkOnce);
    }
    return false;
  }

 private:
  static constexpr int CheckAfterMs = 1000;

  void askForFramePosition() {
    QWindow* handle = window_.windowHandle();
    if (handle == nullptr) return;
    // The show event comes just before the window is mapped, when its children were just
    // shown and polished: the size they ask for is taken now, not after the window is mapped.
    // A later resize of the native window would place it by its client again.
    if (QLayout* layout = window_.layout()) layout->activate();
    handle->resize(window_.size());
    handle->setFramePosition(at_);
  }

  void checkOnce() {
    if (checked_) return;
    const QRect frame = window_.frameGeometry();
    if (window_.isVisible() && frame != window_.geometry() && frame.topLeft() != at_)
      window_.move(at_);
    finish();
  }

  void finish() {
    checked_ = true;
    window_.removeEventFilter(this);
    deleteLater();
  }

  QWidget& window_;
  QPoint at_;
  bool asked_ = false;
  bool checked_ = false;
};

#if VELMORA_HAVE_XCB
// The Motif window-manager hints, which X window managers read for a window's frame.
namespace mwm {
constexpr std::uint32_t Functions = 1u << 0;
constexpr std::uint32_t DecorationsFlag = 1u << 1;
constexpr std::uint32_t FuncMove = 1u << 2;
constexpr std::uint32_t FuncMinimize = 1u << 3;
constexpr std::uint32_t FuncClose = 1u << 5;
constexpr std::uint32_t DecorBorder = 1u << 1;
constexpr std::uint32_t DecorTitle = 1u << 3;
constexpr std::uint32_t DecorMenu = 1u << 4;
constexpr std::uint32_t DecorMinimize = 1u << 5;
}  // namespace mwm

// The atoms the checks and hints below use.
struct WindowManagerAtoms {
  xcb_atom_t check = XCB_ATOM_NONE;  // _NET_SUPPORTING_WM_CHECK
  xcb_atom_t name = XCB_ATOM_NONE;   // _NET_WM_NAME
  xcb_atom_t utf8 = XCB_ATOM_NONE;   // UTF8_STRING
  xcb_atom_t motif = XCB_ATOM_NONE;  // _MOTIF_WM_HINTS
};

// Interned all at once the first time: one wait for the X server's answers, where one atom at
// a time waited for each, at every check. An atom stays the same for the connection's life.
const WindowManagerAtoms& windowManagerAtoms(xcb_connection_t* connection) {
  static const WindowManagerAtoms atoms = [connection] {
    const char* const names[] = {"_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME", "UTF8_STRING",
                                 "_MOTIF_WM_HINTS"};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (std::size_t k = 0; k < std::size(names); ++k) {
      cookies[k] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[k])),
                                   names[k]);
    }
    xcb_atom_t found[std::size(names)];
    for (std::size_t k = 0; k < std::size(names); ++k) {
      xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[k], nullptr);
      found[k] = reply == nullptr ? xcb_atom_t{XCB_ATOM_NONE} : reply->atom;
      std::free(reply);
    }
    return WindowManagerAtoms{found[0], found[1], found[2], found[3]};
  }();
  return atoms;
}

// The running X window manager's name, from its check window; empty without one.
QByteArray windowManagerName() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return {};
  xcb_connection_t* connection = x11->connection();
  const WindowManagerAtoms& atoms = windowManagerAtoms(connection);
  const xcb_atom_t check = atoms.check, name = atoms.name, utf8 = atoms.utf8;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE || screen == nullptr) return {};
  xcb_get_property_reply_t* property = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, screen->root, check, XCB_ATOM_WINDOW, 0, 1),
      nullptr);
  if (property == nullptr) return {};
  xcb_window_t wm = XCB_WINDOW_NONE;
  if (xcb_get_property_value_length(property) == sizeof wm)
    std::memcpy(&wm, xcb_get_property_value(property), sizeof wm);
  std::free(property);
  if (wm == XCB_WINDOW_NONE) return {};
  property = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, wm, name, utf8, 0, 64), nullptr);
  if (property == nullptr) return {};
  const QByteArray found(static_cast<const char*>(xcb_get_property_value(property)),
                         xcb_get_property_value_length(property));
  std::free(property);
  return found;
}

bool westonWindowManager() {
  return windowManagerName() == "Weston WM";
}

bool windowManagerMayFrame(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return true;
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t check = windowManagerAtoms(connection).check;
  if (check == XCB_ATOM_NONE) return true;
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
      connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window.winId())), nullptr);
  if (geometry == nullptr) return true;
  const xcb_window_t root = geometry->root;
  std::free(geometry);
  xcb_get_property_reply_t* property = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
  if (property == nullptr) return true;
  const bool named = xcb_get_property_value_length(property) > 0;
  std::free(property);
  return named;
}

// Qt's own hints always allow resizing, and a dialog without a close box gets every function;
// these say exactly what each window offers. Window managers read them when the window is
// mapped.
void writeMotifHints(QWidget& window, WindowDecorations decorations) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* connection = x11->connection();

  std::uint32_t functions = mwm::FuncMove;
  std::uint32_t decor = mwm::DecorBorder | mwm::DecorTitle;
  switch (decorations) {
    case WindowDecorations::MainWindow:
      functions |= mwm::FuncMinimize | mwm::FuncClose;
      decor |= mwm::DecorMenu | mwm::DecorMinimize;
      break;
    case WindowDecorations::ToolWindow:
      functions |= mwm::FuncClose;
      decor |= mwm::DecorMenu;
      break;
    case WindowDecorations::Dialog:
      break;
  }
  const std::uint32_t hints[5] = {mwm::Functions | mwm::DecorationsFlag, functions, decor, 0, 0};
  const xcb_atom_t atom = windowManagerAtoms(connection).motif;
  if (atom == XCB_ATOM_NONE) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      atom, atom, 32, 5, hints);
  xcb_flush(connection);
}
// Writes the hints at the first show: the native window exists by then and is not mapped yet.
class DecorationsWriter : public QObject {
 public:
  DecorationsWriter(QWidget& window, WindowDecorations decorations)
      : QObject(&window), window_(window), decorations_(decorations) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Show && !event->spontaneous()) {
      writeMotifHints(window_, decorations_);
      window_.removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

 private:
  QWidget& window_;
  WindowDecorations decorations_;
};
#else
bool windowManagerMayFrame(QWidget&) {
  return true;
}

bool westonWindowManager() {
  return false;
}
#endif

}  // namespace

void placeFrameAt(QWidget& window, QPoint at) {
  // Until the window is framed, its place is its client's.
  window.move(at);
  // Where the window system places windows itself, a later move would only fight it.
  if (compositorDecidesGeometry()) return;
  if (westonWindowManager()) {
    // Its frame goes where the window was made, unless the window was moved or resized before
    // it was mapped: the window is made at its final size, so that nothing needs to change.
    window.ensurePolished();
    if (QLayout* layout = window.layout()) layout->activate();
    return;
  }
  new FramePlacer(window, at);
}

void keepFixedSize(QWidget& window) {
  new SizeKeeper(window, SizeRule::FixedForLife);
}

void acceptWindowSystemSizes(QWidget& window) {
  new SizeKeeper(window, SizeRule::TakesForcedSizes);
}

void requestDecorations(QWidget& window, WindowDecorations decorations) {
  if (compositorDecidesGeometry()) {
    // The compositor's title bar where it draws one; otherwise the program's own, as Qt's
    // offers maximise on every window whatever the window asks for. A player who switched
    // Qt's title bars off gets none.
    // The compositors that draw title bars are the tiling ones too (sway and other wlroots
    // compositors, KWin), which float a window of one size; those that leave the bar to the
    // window (Weston, mutter) maximise any window and Weston ends a program whose window does
    // not take the size it gives.
    const bool serverSide = waylandOffers().serverSideDecorations;
    const bool ownBar =
        !serverSide && qEnvironmentVariableIntValue("QT_WAYLAND_DISABLE_WINDOWDECORATION") == 0;
    // Minimise only where the compositor says it can: Weston has no task bar, and a game
    // minimised there could not be brought back.
    const int titleWidth = ownBar ? addTitleBar(window, decorations, waylandOffers().minimise) : 0;
    new SizeKeeper(window, serverSide ? SizeRule::FixedForLife : SizeRule::TakesForcedSizes,
                   titleWidth);
  }
#if VELMORA_HAVE_XCB
  new DecorationsWriter(window, decorations);
#else
  (void)window;
  (void)decorations;
#endif
}

Qt::WindowType ownedToolWindowType() {
  // Weston's X window manager puts a tool window that has an owner on its owner's corner, over
  // it; a plain window it puts where the window asks.
  return westonWindowManager() ? Qt::Window : Qt::Tool;
}

void ownedWindowShowing(QWidget& window) {
  // Qt tells the window system the window's owner as it maps it, from its transient parent:
  // the compositor takes it only then. The X window manager learns it later.
  QWindow* handle = window.windowHandle();
  if (handle != nullptr && !compositorDecidesGeometry()) handle->setTransientParent(nullptr);
}

void keepInFrontOf(QWidget& window, QWidget& owner) {
  if (compositorDecidesGeometry()) {
    // The compositor was told; for Qt the window is a window of its own from now on.
    if (QWindow* handle = window.windowHandle()) handle->setTransientParent(nullptr);
    // One for each showing, from where the keyboard is then: a filter left from an earlier
    // showing would pass keys on by a state of its own.
    delete window.findChild<OwnerKeys*>(QString(), Qt::FindDirectChildrenOnly);
    new OwnerKeys(window, owner);
    return;
  }
#if VELMORA_HAVE_XCB
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Weston's X window manager reads it while it maps the window, and then places the window
  // itself instead of where it asked.
  if (x11 == nullptr || x11->connection() == nullptr || westonWindowManager()) return;
  // Written after the window was mapped: window managers follow a change of this property, and
  // Qt writes it only when it maps the window.
  const auto ownerId = static_cast<xcb_window_t>(owner.window()->winId());
  xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE,
                      static_cast<xcb_window_t>(window.winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                      XCB_ATOM_WINDOW, 32, 1, &ownerId);
  xcb_flush(x11->connection());
#else
  (void)window;
  (void)owner;
#endif
}

}  // namespace velmora

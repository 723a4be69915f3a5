// Top-level windows placed by their frame's outer corner, with the decorations they ask for.
#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

namespace velmora {

// What a window offers on its frame. Every one has a caption and a thin border; none can be
// resized or maximised.
enum class WindowDecorations {
  // Caption, system menu with Close, minimise.
  MainWindow,
  // Caption and system menu with Close.
  ToolWindow,
  // Caption only: no system menu, no close box.
  Dialog,
};

// Places `window` so that its frame's outer corner lands on `at` once shown. Call it before
// the first show. Under a window manager the frame is known only once the window is framed,
// so the window asks to be placed by its frame; where the window manager does not honour
// that, the frame is moved to `at` once the window is framed and active.
// Without a window manager there is no frame and the client's corner is `at`. Where the window
// system places windows itself (Wayland) only the first request is made.
void placeFrameAt(QWidget& window, QPoint at);

// Asks the window manager for exactly `decorations` when the window is first shown. Call it
// before that, once the window has its title and the layout that fixes its size; on window
// systems without such hints it does nothing. Where the window system sizes windows itself
// (Wayland), the compositor draws the title bar where it offers to (waylandOffers()), and the
// window keeps its fixed size for its whole life there (keepFixedSize); where it does not, the
// window gets a title bar of its own (addTitleBar), Qt's offering maximise on every window, is
// made wider where it is too narrow to show its title whole there, and takes the sizes it is
// given while maximised (acceptWindowSystemSizes).
void requestDecorations(QWidget& window, WindowDecorations decorations);

// Keeps a window at its fixed size for its whole life (its minimum and maximum sizes equal,
// which tiling compositors float), from its first show on, or at once if it is shown already.
// A maximise or full screen that the window system forces on it anyway makes it a normal
// window again at once, its fixed size declared anew.
void keepFixedSize(QWidget& window);

// Makes a fixed-size window take any size while it is maximised or full-screen, its content at
// the top-left and the rest its background (a main window's client grows and fills it), and
// go back to its fixed size whenever it is a normal window again. From its first show on, or
// at once if it is shown already.
void acceptWindowSystemSizes(QWidget& window);

// The window type of a window that belongs to another and stays in front of it: Qt::Tool,
// except under an X window manager that puts every tool window with an owner on its owner's
// corner whatever place it asks for (Weston's), where it is a plain window, which that window
// manager puts where it asks.
Qt::WindowType ownedToolWindowType();

// Tells the window system that `window` belongs to `owner`, so that it stays in front of it
// and is placed by it, without making it part of the owner's window for Qt: a dialog over the
// owner then leaves `window` usable. Call ownedWindowShowing from the window's show event,
// before the window is mapped, and keepInFrontOf once it is shown. On Wayland the compositor
// learns the owner as the window is mapped (xdg-shell's parent), and the keys the player types
// for the owner reach it (OwnerKeys) even where the compositor gives them to `window`. On X11
// the window manager learns it once the window is shown: Weston's X window manager would read
// it at the mapping and place the window itself, and it is not told there. Other window
// systems are not told.
void ownedWindowShowing(QWidget& window);
void keepInFrontOf(QWidget& window, QWidget& owner);

}  // namespace velmora

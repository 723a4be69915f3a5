// The main window's client: the picture through its colour table, the status text and the
// keyboard cursor over them.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "ui/keyboard_cursor.h"

namespace velmora {

class Session;

class BoardView : public QWidget {
  Q_OBJECT

 public:
  BoardView(Session& session, QWidget* parent);

  // Takes the colour table from the picture's palette; once, after it is built.
  void takePalette();
  // Paints at once with the session's status text: only what the session drew since the
  // last paint, the status text and the keyboard cursor where they changed.
  void presentStatus();

  // What the latest paint showed, for tests, and the colour each palette index shows as.
  const QImage& shownImage() const { return shown_; }
  QRgb colourOf(std::uint8_t index) const { return colourTable_[index]; }
  const QString& shownStatusText() const { return shownStatusText_; }
  // The font the status text is drawn in.
  const QFont& statusFont() const { return statusFont_; }
  std::uint64_t paintCount() const { return paintCount_; }
  // The region the latest paint covered, in logical pixels.
  const QRegion& paintedRegion() const { return paintedRegion_; }

  const Game& game() const;
  const KeyboardCursor& keyboardCursor() const { return cursor_; }

 signals:
  // A left (0) or right (1) press, also the second press of a quick pair: where it
  // lies in this widget and on the screen, both in logical pixels with their fractions.
  void pressed(std::uint8_t button, QPointF localPosition, QPointF globalPosition);
  // A key pressed a button on the keyboard cursor's cell: at that cell's client pixel,
  // as a mouse press there would.
  void keyPressed(std::uint8_t button, std::int16_t x, std::int16_t y);
  // The client painted itself, not for presentStatus: the window system's paint, or one
  // after a dialog. Such a paint refreshes the statistics window as the status line's own
  // paint does.
  void windowPainted();
  // A paint put another status text on screen.
  void statusTextShown(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Who asked for the paint under way.
  enum class PaintRequest { Window, Status, Cursor };

  // Converts the part of the picture drawn since the last paint.
  void refreshFrame();
  void present(PaintRequest request);
  QRect statusTextRect(const QString& text) const;
  // The session's status text as a QString, converted again only when it changed.
  const QString& sessionStatusText();
  // Paints at once for a moved, shown or hidden cursor; the status text stays as shown.
  void repaintCursor();
  // The client rectangle the keyboard cursor covers now; null while it is hidden.
  QRect cursorRect() const;
  // Where the cursor showed and where it must show now: both, when they differ.
  QRegion cursorChange() const;

  // The latest press as the top-level window received it. Qt 6.4 rounds a press to whole
  // logical pixels on its way from the window to a widget, which at fractional scale
  // factors can name the picture pixel next to the one under the cursor; the window's
  // own event still carries the exact position.
  struct WindowPress {
    bool valid = false;
    quint64 timestamp = 0;
    Qt::MouseButton button = Qt::NoButton;
    QPointF position;
    QPointF globalPosition;
  };
  WindowPress windowPress_;
  QObject* watchedWindow_ = nullptr;

  Session& session_;
  // The picture's two bottom-up halves top-down through the colour table, brought up to
  // date at every paint. Qt would convert an indexed image on every draw, allocating as it
  // goes; a lookup per pixel here costs a tenth of that.
  QImage shown_;
  std::array<QRgb, 256> colourTable_{};
  PaintRequest request_ = PaintRequest::Window;
  // Every pixel needs converting again: the colour table changed.
  bool wholeFrameStale_ = true;
  // The client's font, or a smaller size of it where the status line would not fit.
  QFont statusFont_;
  // Where the latest paint put the status text.
  QRect shownStatusRect_;
  QString shownStatusText_;
  // The session's status text last converted, and what it was converted from.
  std::string convertedFrom_;
  QString converted_;
  std::uint64_t paintCount_ = 0;
  QRegion paintedRegion_;
  KeyboardCursor cursor_;
  // The client rectangle the cursor was last painted over; null while it is hidden.
  QRect cursorShown_;
};

}  // namespace velmora

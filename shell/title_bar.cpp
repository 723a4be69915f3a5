// The program's own title bar: the title, minimise and close where asked for, and a drag that
// moves the window.
#include "shell/title_bar.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "shell/accessible_parts.h"

namespace velmora {

namespace {

// On purpose fixed colours: the bar looks the same whatever the palette of the window below.
constexpr QColor ActiveBar{52, 101, 164};
constexpr QColor InactiveBar{136, 138, 133};
constexpr QColor BarEdge{46, 52, 54};
constexpr QColor ActiveText{255, 255, 255};
constexpr QColor InactiveText{238, 238, 236};
constexpr QColor ButtonFace{211, 215, 207};
constexpr QColor ButtonHovered{238, 238, 236};
constexpr QColor ButtonDown{186, 189, 182};
constexpr QColor Ink{46, 52, 54};

// The title starts this far from the left edge, and ends at least this far before the first
// button; the buttons sit this far from the bar's top, bottom and right edges, this far apart.
constexpr int TextMargin = 8, ButtonMargin = 3, ButtonGap = 2;

QFont titleFont() {
  QFont font = QApplication::font();
  font.setBold(true);
  return font;
}

int barHeightFor(const QFont& font) {
  return std::max(22, QFontMetrics(font).height() + 8);
}

class TitleBarButton : public QAbstractButton {
 public:
  enum class Kind { Minimise, Close };

  TitleBarButton(Kind kind, QWidget* bar) : QAbstractButton(bar), kind_(kind) {
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(kind == Kind::Minimise ? QStringLiteral("Minimise")
                                             : QStringLiteral("Close"));
  }

 protected:
  // Lit while the pointer is over it: the button is live.
  void enterEvent(QEnterEvent* event) override {
    QAbstractButton::enterEvent(event);
    update();
  }
  void leaveEvent(QEvent* event) override {
    QAbstractButton::leaveEvent(event);
    update();
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect box = rect();
    painter.fillRect(box, isDown() ? ButtonDown : underMouse() ? ButtonHovered : ButtonFace);
    // Filled pixel rectangles, whole device pixels at every scale.
    painter.fillRect(QRect(box.topLeft(), QSize(box.width(), 1)), Ink);
    painter.fillRect(QRect(box.bottomLeft(), QSize(box.width(), 1)), Ink);
    painter.fillRect(QRect(box.topLeft(), QSize(1, box.height())), Ink);
    painter.fillRect(QRect(box.topRight(), QSize(1, box.height())), Ink);
    const int inset = box.width() / 4;
    const QRect glyph = box.adjusted(inset, inset, -inset, -inset);
    if (kind_ == Kind::Minimise) {
      painter.fillRect(QRect(glyph.left(), glyph.bottom() - 1, glyph.width(), 2), Ink);
    } else {
      painter.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::FlatCap));
      painter.drawLine(glyph.topLeft(), glyph.bottomRight() + QPoint(1, 1));
      painter.drawLine(glyph.bottomLeft() + QPoint(0, 1), glyph.topRight() + QPoint(1, 0));
    }
  }

 private:
  Kind kind_;
};

class TitleBar;

class TitleBarAccessible final : public QAccessibleWidget {
 public:
  explicit TitleBarAccessible(TitleBar* bar);
  QString text(QAccessible::Text t) const override;
};

class TitleBar : public QWidget {
  Q_OBJECT

 public:
  TitleBar(QWidget& window, WindowDecorations decorations, bool canMinimise)
      : QWidget(&window), window_(window), font_(titleFont()) {
    installAccessibleFactory<TitleBar, TitleBarAccessible>();
    setFocusPolicy(Qt::NoFocus);
    if (decorations == WindowDecorations::MainWindow && canMinimise) {
      auto* minimise = new TitleBarButton(TitleBarButton::Kind::Minimise, this);
      connect(minimise, &QAbstractButton::clicked, this, [this] { window_.showMinimized(); });
      buttons_.push_back(minimise);
    }
    if (decorations != WindowDecorations::Dialog) {
      auto* close = new TitleBarButton(TitleBarButton::Kind::Close, this);
      // The window system's close request, as a close box makes it.
      connect(close, &QAbstractButton::clicked, this, [this] {
        if (QWindow* handle = window_.windowHandle())
          handle->close();
        else
          window_.close();
      });
      buttons_.push_back(close);
    }
    setGeometry(0, 0, window.width(), barHeightFor(font_));
    layOut();
    window.installEventFilter(this);
  }

  int widthHoldingTitle() const {
    return TextMargin + QFontMetrics(font_).horizontalAdvance(window_.windowTitle()) + TextMargin +
           buttonsWidth() + ButtonMargin;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_) {
      switch (event->type()) {
        case QEvent::Resize:
          setGeometry(0, 0, window_.width(), height());
          layOut();
          break;
        case QEvent::WindowTitleChange:
        case QEvent::ActivationChange:
          update();
          break;
        default:
          break;
      }
    }
    return false;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const bool active = window_.isActiveWindow();
    painter.fillRect(rect(), active ? ActiveBar : InactiveBar);
    painter.fillRect(QRect(0, height() - 1, width(), 1), BarEdge);
    painter.setFont(font_);
    painter.setPen(active ? ActiveText : InactiveText);
    const int right = width() - buttonsWidth() - ButtonMargin - TextMargin;
    const QRect text(TextMargin, 0, std::max(0, right - TextMargin), height() - 1);
    // Windows are made wide enough for their title; this only keeps a longer one off the
    // buttons.
    const QString title =
        QFontMetrics(font_).elidedText(window_.windowTitle(), Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
  }

  void mousePressEvent(QMouseEvent* event) override {
    // The window system moves the window while the button is held.
    if (event->button() == Qt::LeftButton) {
      if (QWindow* handle = window_.windowHandle()) handle->startSystemMove();
    }
    event->accept();
  }

  // Nothing on a double click: the window has no other size to switch to.
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

 private:
  int buttonSide() const { return height() - 2 * ButtonMargin; }

  int buttonsWidth() const {
    const int count = static_cast<int>(buttons_.size());
    return count == 0 ? 0 : count * buttonSide() + (count - 1) * ButtonGap;
  }

  void layOut() {
    int x = width() - ButtonMargin - buttonsWidth();
    for (TitleBarButton* button : buttons_) {
      button->setGeometry(x, ButtonMargin, buttonSide(), buttonSide());
      x += buttonSide() + ButtonGap;
    }
  }

  QWidget& window_;
  QFont font_;
  std::vector<TitleBarButton*> buttons_;
};

// A screen reader reads the bar as the window's title bar, named by the window's title.
TitleBarAccessible::TitleBarAccessible(TitleBar* bar)
    : QAccessibleWidget(bar, QAccessible::TitleBar) {}

QString TitleBarAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name) return QAccessibleWidget::text(t);
  return widget()->window()->windowTitle();
}

}  // namespace

int addTitleBar(QWidget& window, WindowDecorations decorations, bool canMinimise) {
  // The window's kind alone: Qt drops the frameless hint again from a window that asks for
  // frame buttons.
  window.setWindowFlags((window.windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
  auto* bar = new TitleBar(window, decorations, canMinimise);
  QMargins margins = window.contentsMargins();
  margins.setTop(margins.top() + bar->height());
  window.setContentsMargins(margins);
  // First among the children, as it is first on screen: a screen reader then reads the
  // window top down. Nothing overlaps it.
  bar->lower();
  return bar->widthHoldingTitle();
}

}  // namespace velmora

#include "title_bar.moc"

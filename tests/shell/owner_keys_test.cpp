// Keys the compositor gives an owned window while the player means its owner.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "shell/owner_keys.h"
#include "shell_fixture.h"

namespace velmora::test {
namespace {

// A widget that counts the key presses it is given; as an owned window, one that keeps its
// keys from its owner's shortcuts, as the statistics window does.
class KeyCounter : public QWidget {
 public:
  using QWidget::QWidget;
  int presses = 0;

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride || !isWindow()) return QWidget::event(event);
    event->accept();
    return true;
  }
  void keyPressEvent(QKeyEvent*) override { ++presses; }
};

// A press that the compositor delivers to `window` while it keeps the keyboard elsewhere.
void pressIn(QWidget& window) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10),
                    window.mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(window.windowHandle(), &press);
}

// An owner with a focus widget that counts keys and a shortcut, and a tool window it owns
// whose keys the compositor delivers.
struct Windows {
  QWidget owner;
  KeyCounter* board = new KeyCounter(&owner);
  QAction* shortcut = new QAction(&owner);
  int shortcutsTaken = 0;
  KeyCounter* owned = new KeyCounter(&owner, Qt::Tool);
  OwnerKeys* keys = nullptr;

  Windows() {
    owner.resize(100, 100);
    board->setGeometry(0, 0, 100, 100);
    board->setFocusPolicy(Qt::StrongFocus);
    shortcut->setShortcut(QKeySequence(Qt::ALT | Qt::Key_O));
    owner.addAction(shortcut);
    QObject::connect(shortcut, &QAction::triggered, [this] { ++shortcutsTaken; });
    owned->resize(60, 60);
    owned->setFocusPolicy(Qt::NoFocus);
  }

  ::testing::AssertionResult show() {
    owner.show();
    board->setFocus();
    if (!activate(owner)) return ::testing::AssertionFailure() << "the owner never had the keys";
    owned->show();
    if (!activate(*owned)) return ::testing::AssertionFailure() << "the tool window never had them";
    keys = new OwnerKeys(*owned, owner);
    return ::testing::AssertionSuccess();
  }

  // The compositor gives `window` the keyboard.
  static bool activate(QWidget& window) {
    window.windowHandle()->requestActivate();
    return QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); });
  }

  // A key typed while the compositor gives the keyboard to the tool window.
  void typeInOwned(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(owned->windowHandle(), key, modifiers);
  }
};

TEST(OwnerKeys, KeysGoToTheWindowThePlayerLastChose) {
  struct Case {
    const char* what;
    std::function<bool(Windows&)> choose;
    bool toOwner;
  };
  const Case cases[] = {
      {"the tool window just opened", [](Windows&) { return true; }, false},
      {"a press on the owner",
       [](Windows& w) {
         pressIn(w.owner);
         return true;
       },
       true},
      {"a press on the owner, then one on the tool window",
       [](Windows& w) {
         pressIn(w.owner);
         pressIn(*w.owned);
         return true;
       },
       false},
      // The compositor gives the keyboard back to the tool window when the owner's dialog
      // closes.
      {"a dialog of the owner closed",
       [](Windows& w) {
         auto dialog = std::make_unique<QDialog>(&w.owner);
         dialog->show();
         if (!Windows::activate(*dialog)) return false;
         dialog.reset();
         return Windows::activate(*w.owned);
       },
       true},
      // A window switcher moves the keyboard from the owner to the tool window.
      {"the keyboard moved from the owner to the tool window",
       [](Windows& w) { return Windows::activate(w.owner) && Windows::activate(*w.owned); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Windows w;
    ASSERT_TRUE(w.show());
    ASSERT_TRUE(c.choose(w));
    ASSERT_TRUE(QGuiApplication::focusWindow() == w.owned->windowHandle());
    EXPECT_EQ(w.keys->toOwner(), c.toOwner);
    w.typeInOwned(Qt::Key_Left);
    w.typeInOwned(Qt::Key_O, Qt::AltModifier);
    // The owner's focus widget (Left, and Alt) and its shortcut (Alt+O), or the tool window
    // alone (Left, Alt and O).
    EXPECT_EQ(w.board->presses, c.toOwner ? 2 : 0);
    EXPECT_EQ(w.shortcutsTaken, c.toOwner ? 1 : 0);
    EXPECT_EQ(w.owned->presses, c.toOwner ? 0 : 3);
  }
}

}  // namespace
}  // namespace velmora::test

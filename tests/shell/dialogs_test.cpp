// The four dialogs run modally: their texts, how they end, the name they store and the
// table they show. Each is driven from a timer while its exec() runs.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "scores/high_scores.h"
#include "session/session.h"
#include "shell/dialog_window.h"
#include "shell/dialogs.h"
#include "shell/statistics_window.h"
#include "ui/dialog_tables.h"
#include "velmora_version.h"

namespace velmora {
namespace {

using Drive = std::function<void(DialogWindow&)>;

// Runs `open`, which shows a dialog modally, and hands the running dialog to `drive` once
// it is active. A dialog that `drive` leaves open is a failure and is ended here, so a
// broken dialog cannot hang the test program.
void whileRunning(const std::function<void()>& open, const Drive& drive) {
  bool driven = false;
  QTimer::singleShot(0, [&] {
    QPointer<DialogWindow> dialog = qobject_cast<DialogWindow*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "no dialog is running";
      return;
    }
    driven = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }));
    drive(*dialog);
    if (dialog != nullptr && dialog->isVisible()) {
      ADD_FAILURE() << "the dialog is still open";
      dialog->done(0);
    }
  });
  open();
  EXPECT_TRUE(driven);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Keys go where the keyboard focus is, as a player's would.
QWidget* keyboardFocus() {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) ADD_FAILURE() << "no widget has the keyboard focus";
  return focus;
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  if (QWidget* focus = keyboardFocus()) QTest::keyClick(focus, key, modifiers);
}

void type(const QString& text) {
  for (const QChar c : text) {
    QWidget* focus = keyboardFocus();
    if (focus == nullptr) return;
    if (c.unicode() < 0x80) {
      QTest::keyClick(focus, c.toLatin1());
    } else {
      // Beyond ASCII the test keyboard has no keys: send the character as its text.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(focus, &press);
      QCoreApplication::sendEvent(focus, &release);
    }
  }
}

std::vector<QString> labelTexts(const DialogWindow& dialog) {
  std::vector<QString> texts;
  for (const QWidget* control : dialog.controls()) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) texts.push_back(label->text());
  }
  return texts;
}

QString labelText(const DialogWindow& dialog, int id) {
  const auto* label = qobject_cast<const QLabel*>(dialog.control(id));
  return label != nullptr ? label->text() : QStringLiteral("<no label %1>").arg(id);
}

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.resize(320, 320);
    owner_.show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &owner_; }));
  }

  QWidget owner_;
  HighScores highScores_;
};

// Every dialog, opened the way the program opens it.
struct Opener {
  const char* label;
  const char* caption;
  std::function<void(QWidget*, HighScores&)> open;
};

const std::vector<Opener>& openers() {
  static const std::vector<Opener> all{
      {"About", "About", [](QWidget* o, HighScores&) { runInfoDialog(o, InfoDialog::About); }},
      {"Help", "Help", [](QWidget* o, HighScores&) { runInfoDialog(o, InfoDialog::Help); }},
      {"NameEntry", "VELMORA", [](QWidget* o, HighScores& h) { runNameEntryDialog(o, h); }},
      {"TopTen", "Ten top",
       [](QWidget* o, HighScores& h) { runTopTenDialog(o, h, LevelBeginner); }},
  };
  return all;
}

void PrintTo(const Opener& opener, std::ostream* out) {
  *out << opener.label;
}

enum class Ending { EnterKey, ReturnKey, OkClick, WindowClose };

struct EndingCase {
  const char* label;
  Ending ending;
};

void PrintTo(const EndingCase& ending, std::ostream* out) {
  *out << ending.label;
}

class DialogEnding : public DialogsTest,
                     public ::testing::WithParamInterface<std::tuple<Opener, EndingCase>> {};

TEST_P(DialogEnding, IgnoresEscAndRejectsThenEndsThroughOk) {
  // Named references, not a structured binding: the lambdas below capture them, which
  // clang before 16 (clang-tidy's, on Debian 12) cannot do with a binding.
  const Opener& opener = std::get<0>(GetParam());
  const EndingCase& ending = std::get<1>(GetParam());
  bool ended = false;
  whileRunning([&] { opener.open(&owner_, highScores_); },
               [&](DialogWindow& dialog) {
                 EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(opener.caption));
                 EXPECT_EQ(dialog.parentWidget(), &owner_);
                 EXPECT_TRUE(dialog.isModal());
                 EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
                 const QPointer<DialogWindow> alive(&dialog);
                 QObject::connect(&dialog, &QDialog::finished, [&ended] { ended = true; });

                 press(Qt::Key_Escape);
                 dialog.reject();
                 QCoreApplication::processEvents();
                 ASSERT_TRUE(alive);
                 EXPECT_TRUE(dialog.isVisible());
                 EXPECT_FALSE(ended);

                 switch (ending.ending) {
                   case Ending::EnterKey:
                     press(Qt::Key_Enter);
                     break;
                   case Ending::ReturnKey:
                     press(Qt::Key_Return);
                     break;
                   case Ending::OkClick:
                     QTest::mouseClick(dialog.control(DialogOkId), Qt::LeftButton);
                     break;
                   case Ending::WindowClose: {
                     // What the window manager's close delivers to the window.
                     QCloseEvent close;
                     QCoreApplication::sendEvent(dialog.windowHandle(), &close);
                     break;
                   }
                 }
                 EXPECT_TRUE(ended);
               });
  EXPECT_TRUE(ended);
}

INSTANTIATE_TEST_SUITE_P(
    AllDialogs, DialogEnding,
    ::testing::Combine(::testing::ValuesIn(openers()),
                       ::testing::Values(EndingCase{"Enter", Ending::EnterKey},
                                         EndingCase{"Return", Ending::ReturnKey},
                                         EndingCase{"OkClick", Ending::OkClick},
                                         EndingCase{"WindowClose", Ending::WindowClose})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).label) + std::get<1>(info.param).label;
    });

// A key as the window system hands it to the dialog's window: a first press, or the
// auto-repeat of a key held down.
// `at` is the event's time in milliseconds: the X server gives a repeat's release and press
// the same time.
void sendKey(DialogWindow& dialog, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers mods,
             const QString& text, bool autoRepeat, quint64 at) {
  QKeyEvent event(type, key, mods, text, autoRepeat);
  event.setTimestamp(at);
  QCoreApplication::sendEvent(dialog.windowHandle(), &event);
}

struct HeldKey {
  const char* label;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
  // The repeats as a busy program may read them: each release and press pair with the same
  // time but without the repeat mark.
  bool unmarked = false;
  // Every key without a time (0), as the accessibility bridge posts the keys a screen reader
  // has seen, and as some virtual keyboards send them.
  bool timeless = false;
};

void PrintTo(const HeldKey& key, std::ostream* out) {
  *out << key.label;
}

class HeldKeyIgnored : public DialogsTest,
                       public ::testing::WithParamInterface<std::tuple<Opener, HeldKey>> {};

// A key held down since before the dialog opened (the last press of a game, which opens the
// name dialog) repeats into it and does nothing there; a key pressed in the dialog works.
TEST_P(HeldKeyIgnored, RepeatsOfAnEarlierPressDoNothing) {
  const Opener& opener = std::get<0>(GetParam());
  const HeldKey& held = std::get<1>(GetParam());
  bool ended = false;
  whileRunning(
      [&] { opener.open(&owner_, highScores_); },
      [&](DialogWindow& dialog) {
        QObject::connect(&dialog, &QDialog::finished, [&ended] { ended = true; });
        auto* field = qobject_cast<QLineEdit*>(dialog.control(NameFieldId));
        const QString text = QString::fromLatin1(held.text);
        quint64 at = 1000;
        const auto time = [&held](quint64 t) { return held.timeless ? 0 : t; };
        for (int i = 0; i < 5; ++i, at += 40) {
          sendKey(dialog, QEvent::KeyRelease, held.key, held.modifiers, text, !held.unmarked,
                  time(at));
          sendKey(dialog, QEvent::KeyPress, held.key, held.modifiers, text, !held.unmarked,
                  time(at));
        }
        // Let go at last: the end of a press made before the dialog.
        sendKey(dialog, QEvent::KeyRelease, held.key, held.modifiers, text, false, time(at));
        QCoreApplication::processEvents();
        EXPECT_FALSE(ended) << "a held key ended the dialog";
        EXPECT_TRUE(dialog.isVisible());
        if (field != nullptr) {
          EXPECT_EQ(field->text(), "Anonimus");
          EXPECT_EQ(playerNameText(highScores_), "Anonimus");
          // Pressed and held here, a key repeats as it always does.
          sendKey(dialog, QEvent::KeyPress, Qt::Key_X, {}, "x", false, time(at += 100));
          sendKey(dialog, QEvent::KeyPress, Qt::Key_X, {}, "x", true, time(at += 600));
          sendKey(dialog, QEvent::KeyPress, Qt::Key_X, {}, "x", true, time(at += 40));
          sendKey(dialog, QEvent::KeyRelease, Qt::Key_X, {}, "x", false, time(at += 40));
          EXPECT_EQ(field->text(), "xxx");
        }
        // The same key pressed anew in the dialog does what it always did.
        sendKey(dialog, QEvent::KeyPress, Qt::Key_Return, {}, "\r", false, time(at += 150));
        sendKey(dialog, QEvent::KeyRelease, Qt::Key_Return, {}, "\r", false, time(at += 80));
        EXPECT_TRUE(ended);
      });
  EXPECT_TRUE(ended);
}

INSTANTIATE_TEST_SUITE_P(
    AllDialogs, HeldKeyIgnored,
    ::testing::Combine(
        ::testing::ValuesIn(openers()),
        ::testing::Values(HeldKey{"Return", Qt::Key_Return, {}, "\r"},
                          HeldKey{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "\r"},
                          HeldKey{"Space", Qt::Key_Space, {}, " "},
                          HeldKey{"Letter", Qt::Key_A, {}, "a"},
                          HeldKey{"ReturnUnmarked", Qt::Key_Return, {}, "\r", true},
                          HeldKey{"SpaceUnmarked", Qt::Key_Space, {}, " ", true},
                          HeldKey{"ReturnWithoutTime", Qt::Key_Return, {}, "\r", false, true},
                          HeldKey{"SpaceWithoutTime", Qt::Key_Space, {}, " ", false, true})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).label) + std::get<1>(info.param).label;
    });

// Keys handed on without a time (as the accessibility bus hands every key back once a screen
// reader has seen it): the end of a press made before the dialog, then a new press in it,
// which works.
TEST_F(DialogsTest, KeysWithoutATimeStillEndTheDialog) {
  for (const Opener& opener : openers()) {
    SCOPED_TRACE(opener.label);
    bool ended = false;
    whileRunning([&] { opener.open(&owner_, highScores_); },
                 [&](DialogWindow& dialog) {
                   QObject::connect(&dialog, &QDialog::finished, [&ended] { ended = true; });
                   sendKey(dialog, QEvent::KeyRelease, Qt::Key_Return, {}, "\r", false, 0);
                   sendKey(dialog, QEvent::KeyPress, Qt::Key_Return, {}, "\r", false, 0);
                   sendKey(dialog, QEvent::KeyRelease, Qt::Key_Return, {}, "\r", false, 0);
                   EXPECT_TRUE(ended) << "a press without a time was taken for a repeat";
                   if (!ended) press(Qt::Key_Return);
                 });
    EXPECT_TRUE(ended);
  }
}

// A window manager may minimise a dialog that offers no minimise, and its owner with it: both
// come back at once, and the dialog still ends through OK.
TEST_F(DialogsTest, AMinimisedDialogComesBackWithItsOwner) {
  for (const Opener& opener : openers()) {
    SCOPED_TRACE(opener.label);
    whileRunning([&] { opener.open(&owner_, highScores_); },
                 [&](DialogWindow& dialog) {
                   owner_.setWindowState(owner_.windowState() | Qt::WindowMinimized);
                   dialog.setWindowState(dialog.windowState() | Qt::WindowMinimized);
                   EXPECT_TRUE(QTest::qWaitFor([&] {
                     return !dialog.isMinimized() && !owner_.isMinimized() && dialog.isVisible();
                   }));
                   press(Qt::Key_Return);
                 });
  }
}

TEST_F(DialogsTest, EachShowingIsBuiltAfresh) {
  // A name typed into one showing does not survive into the next.
  for (int showing = 0; showing < 2; ++showing) {
    whileRunning([&] { runNameEntryDialog(&owner_, highScores_); },
                 [&](DialogWindow& dialog) {
                   EXPECT_EQ(static_cast<QLineEdit*>(dialog.control(NameFieldId))->text(),
                             QStringLiteral("Anonimus"));
                   type(QStringLiteral("Kim"));
                   press(Qt::Key_Return);
                 });
    EXPECT_EQ(playerNameText(highScores_), "Kim");
  }
}

TEST_F(DialogsTest, InfoDialogsShowTheirFixedTexts) {
  struct Case {
    InfoDialog which;
    std::vector<QString> texts;
    // What a screen reader reads after the title where no line has three words or more.
    QString description;
  };
  const std::vector<Case> cases{
      {InfoDialog::About,
       {"VELMORA", "A tile puzzle", "of closed loops", "Version " VELMORA_VERSION},
       ""},
      {InfoDialog::Help, {"VELMORA help"}, "VELMORA help"},
  };
  for (const Case& c : cases) {
    whileRunning(
        [&] { runInfoDialog(&owner_, c.which); },
        [&](DialogWindow& dialog) {
          EXPECT_EQ(labelTexts(dialog), c.texts);
          EXPECT_EQ(QAccessible::queryAccessibleInterface(&dialog)->text(QAccessible::Description),
                    c.description);
          // OK has no focus (no focus ring), so Space does nothing; Enter ends it
          // through OK, the default button.
          QWidget* ok = dialog.control(DialogOkId);
          EXPECT_FALSE(ok->hasFocus());
          EXPECT_TRUE(static_cast<QPushButton*>(ok)->isDefault());
          EXPECT_EQ(QApplication::focusWidget(), &dialog);
          press(Qt::Key_Space);
          QCoreApplication::processEvents();
          EXPECT_TRUE(dialog.isVisible()) << "Space ended the dialog";
          press(Qt::Key_Return);
        });
  }
}

// Counts the presses that reach a widget.
struct PressCounter : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::MouseButtonPress;
    return false;
  }
};

TEST_F(DialogsTest, DialogsBlockTheirOwnerButNotTheStatisticsWindowOrOtherWindows) {
  // The owner with the statistics window it owns, and an unrelated top-level window.
  auto* ownerButton = new QPushButton(QStringLiteral("owner"), &owner_);
  ownerButton->setGeometry(0, 0, 60, 30);
  ownerButton->show();
  auto session = std::make_unique<Session>();
  session->start({});
  QPointer<StatisticsWindow> statistics =
      new StatisticsWindow(*session, &owner_, QPoint(335, 10), QStringLiteral("Statistic"));
  statistics->show();
  QWidget unrelated;
  auto* unrelatedButton = new QPushButton(QStringLiteral("other"), &unrelated);
  unrelatedButton->setGeometry(0, 0, 60, 30);
  unrelated.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(statistics));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&unrelated));
  QSignalSpy ownerClicks(ownerButton, &QPushButton::clicked);
  QSignalSpy unrelatedClicks(unrelatedButton, &QPushButton::clicked);
  PressCounter statisticsPresses;
  statistics->installEventFilter(&statisticsPresses);

  // Through the window system, where modality is decided.
  const auto clickWindow = [](QWidget& window) {
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 15));
  };
  whileRunning([&] { runInfoDialog(&owner_, InfoDialog::About); },
               [&](DialogWindow& dialog) {
                 clickWindow(owner_);
                 clickWindow(unrelated);
                 EXPECT_EQ(ownerClicks.count(), 0);
                 EXPECT_EQ(unrelatedClicks.count(), 1);
                 // The statistics window takes input while the dialog is up.
                 clickWindow(*statistics);
                 EXPECT_EQ(statisticsPresses.count, 1) << "the statistics window is blocked";
                 EXPECT_TRUE(dialog.isVisible());
                 press(Qt::Key_Return);
               });
  clickWindow(owner_);
  EXPECT_EQ(ownerClicks.count(), 1);
}

// What the player does in the name field, and the name it leaves.
struct NameCase {
  const char* label;
  std::function<void(QLineEdit&)> act;
  std::string stored;  // UTF-8
};

TEST_F(DialogsTest, NameEntryStoresTheFieldsText) {
  // Narrow letters, so that fourteen of them fit the field's width and the count decides.
  const QString twenty = QStringLiteral("ijlrtijlrtijlrtijlrt");
  const std::vector<NameCase> cases{
      {"OK without typing", [](QLineEdit&) {}, "Anonimus"},
      {"cleared", [](QLineEdit&) { press(Qt::Key_Backspace); }, ""},
      {"name with blanks", [](QLineEdit&) { type(QStringLiteral(" Ann  Lee ")); }, " Ann  Lee "},
      {"20 characters typed", [&](QLineEdit&) { type(twenty); }, "ijlrtijlrtijlr"},
      {"20 characters pasted",
       [&](QLineEdit&) {
         QGuiApplication::clipboard()->setText(twenty);
         press(Qt::Key_V, Qt::ControlModifier);
       },
       "ijlrtijlrtijlr"},
      {"typed after the starting text",
       [](QLineEdit&) {
         press(Qt::Key_End);
         type(QStringLiteral("iiiiiiiii"));
       },
       "Anonimusiiiiii"},
      {"UTF-8 name", [](QLineEdit&) { type(QStringLiteral("Zo\u00EB")); }, "Zo\xC3\xAB"},
      {"accented name over 14 bytes",
       [](QLineEdit&) { type(QStringLiteral("M\u00FCller-L\u00FCdenscheid")); },
       "M\xC3\xBCller-L\xC3\xBC"
       "den"},
      {"markup kept as typed", [](QLineEdit&) { type(QStringLiteral("<b>x</b>")); }, "<b>x</b>"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    setPlayerName(highScores_, "previous");
    whileRunning([&] { runNameEntryDialog(&owner_, highScores_); },
                 [&](DialogWindow& dialog) {
                   auto* field = qobject_cast<QLineEdit*>(dialog.control(NameFieldId));
                   ASSERT_NE(field, nullptr);
                   EXPECT_EQ(QApplication::focusWidget(), field);
                   EXPECT_EQ(field->maxLength(), 14);
                   EXPECT_EQ(labelTexts(dialog),
                             (std::vector<QString>{"Congratulations !", "Enter Your name :"}));
                   c.act(*field);
                   // The name follows the field while the dialog is still open, and the
                   // field shows what is stored.
                   EXPECT_EQ(playerNameText(highScores_), c.stored);
                   EXPECT_EQ(field->text().toStdString(), c.stored);
                   press(Qt::Key_Return);
                 });
    EXPECT_EQ(playerNameText(highScores_), c.stored);
  }
}

// The columns of a field's picture that hold dark (text) pixels, left and right; -1 for none.
std::pair<int, int> inkColumns(QLineEdit& field) {
  field.repaint();
  const QImage image = field.grab().toImage();
  std::pair<int, int> ink{-1, -1};
  const QRect inside = field.rect().adjusted(3, 3, -3, -3);  // clear of the frame
  for (int x = inside.left(); x <= inside.right(); ++x) {
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      if (qGray(image.pixel(x, y)) >= 96) continue;
      if (ink.first < 0) ink.first = x;
      ink.second = x;
      break;
    }
  }
  return ink;
}

TEST_F(DialogsTest, NameFieldIsNamedAndLabelledForAScreenReader) {
  whileRunning([&] { runNameEntryDialog(&owner_, highScores_); },
               [&](DialogWindow& dialog) {
                 QWidget* field = dialog.control(NameFieldId);
                 QAccessibleInterface* read = QAccessible::queryAccessibleInterface(field);
                 EXPECT_EQ(read->role(), QAccessible::EditableText);
                 EXPECT_EQ(read->text(QAccessible::Name), "Your name");
                 const auto labels = read->relations(QAccessible::Label);
                 ASSERT_EQ(labels.size(), 1);
                 EXPECT_EQ(labels[0].first->text(QAccessible::Name), "Enter Your name :");
                 // The greeting is read with the dialog, as its description.
                 EXPECT_EQ(
                     QAccessible::queryAccessibleInterface(&dialog)->text(QAccessible::Description),
                     "Congratulations !");
                 press(Qt::Key_Return);
               });
}

TEST_F(DialogsTest, NameFieldTakesNoMoreThanItShows) {
  const QString twenty(20, QLatin1Char('W'));
  const std::vector<NameCase> cases{
      {"wide letters typed", [&](QLineEdit&) { type(twenty); }, ""},
      {"wide letters pasted",
       [&](QLineEdit&) {
         QGuiApplication::clipboard()->setText(twenty);
         press(Qt::Key_V, Qt::ControlModifier);
       },
       ""},
  };
  int kept = -1;
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    whileRunning([&] { runNameEntryDialog(&owner_, highScores_); },
                 [&](DialogWindow& dialog) {
                   auto& field = *static_cast<QLineEdit*>(dialog.control(NameFieldId));
                   // Measured with the cursor after the text, as typing leaves it.
                   field.setText(QStringLiteral("W"));
                   const std::pair<int, int> oneW = inkColumns(field);
                   field.clear();
                   c.act(field);
                   const QString text = field.text();
                   // Fewer W's than fourteen fit, all of them kept; the rest were refused.
                   EXPECT_GT(text.size(), 1);
                   EXPECT_LT(text.size(), 14);
                   EXPECT_EQ(text, QString(text.size(), QLatin1Char('W')));
                   if (kept >= 0) {
                     EXPECT_EQ(text.size(), kept) << "typing and pasting differ";
                   }
                   kept = static_cast<int>(text.size());
                   EXPECT_EQ(playerNameText(highScores_), text.toStdString());
                   // The field did not scroll: its first W stands where a lone W does, and
                   // the last ends inside the field.
                   const std::pair<int, int> all = inkColumns(field);
                   EXPECT_EQ(all.first, oneW.first);
                   EXPECT_GT(all.second, oneW.second);
                   EXPECT_LT(all.second, field.width() - 3);
                   // Typing in the middle of a full field inserts nothing.
                   field.setCursorPosition(1);
                   type(QStringLiteral("W"));
                   EXPECT_EQ(field.text(), text);
                   press(Qt::Key_Return);
                 });
  }
}

TEST_F(DialogsTest, NameEntryClosedByTheWindowKeepsTheTypedName) {
  whileRunning([&] { runNameEntryDialog(&owner_, highScores_); },
               [&](DialogWindow& dialog) {
                 type(QStringLiteral("Kim"));
                 QCloseEvent close;
                 QCoreApplication::sendEvent(dialog.windowHandle(), &close);
               });
  EXPECT_EQ(playerNameText(highScores_), "Kim");
}

void setEntry(HighScoreTable& table, int entry, const char* name, std::uint32_t score) {
  table.names[static_cast<std::size_t>(entry)].fill(0);
  std::memcpy(table.names[static_cast<std::size_t>(entry)].data(), name, std::strlen(name));
  table.scores[static_cast<std::size_t>(entry)] = score;
}

struct TopTenCase {
  const char* label;
  std::int16_t level;
  std::function<void(HighScoreTable&)> fill;
  QString levelName;
  std::vector<QString> names;   // places 1..10
  std::vector<QString> scores;  // places 1..10
};

std::vector<QString> repeated(const QString& text) {
  return std::vector<QString>(10, text);
}

TEST_F(DialogsTest, TopTenShowsTheLevelsBlock) {
  const auto filled = [](HighScoreTable& table) {
    table = defaultHighScores();
    setEntry(table, 0, "Ann", 40);
    setEntry(table, 1, "<b>x</b>", 65535);
    setEntry(table, 2, "Jos\xE9", 70000);
    setEntry(table, 3, "Zo\xC3\xAB", 32768);
    setEntry(table, 9, "last", 0);
    setEntry(table, 10, "Expert1", 99);
    setEntry(table, 19, "Expert10", 2);
  };
  std::vector<QString> beginnerNames = repeated("new");
  beginnerNames[0] = "Ann";
  beginnerNames[1] = "<b>x</b>";
  beginnerNames[2] = QStringLiteral("Jos\u00E9");
  beginnerNames[3] = QStringLiteral("Zo\u00EB");
  beginnerNames[9] = "last";
  std::vector<QString> beginnerScores = repeated("1");
  beginnerScores[0] = "40";
  beginnerScores[1] = "-1";
  beginnerScores[2] = "4464";
  beginnerScores[3] = "-32768";
  beginnerScores[9] = "0";
  std::vector<QString> expertNames = repeated("new");
  expertNames[0] = "Expert1";
  expertNames[9] = "Expert10";
  std::vector<QString> expertScores = repeated("1");
  expertScores[0] = "99";
  expertScores[9] = "2";

  const std::vector<TopTenCase> cases{
      {"Beginner", LevelBeginner, filled, "Beginner", beginnerNames, beginnerScores},
      {"Expert", LevelExpert, filled, "Expert", expertNames, expertScores},
      {"zero table", LevelBeginner, [](HighScoreTable& t) { t = HighScoreTable{}; }, "Beginner",
       repeated(""), repeated("0")},
  };
  for (const TopTenCase& c : cases) {
    SCOPED_TRACE(c.label);
    c.fill(highScores_.table);
    whileRunning([&] { runTopTenDialog(&owner_, highScores_, c.level); },
                 [&](DialogWindow& dialog) {
                   EXPECT_EQ(labelText(dialog, LevelNameId), c.levelName);
                   for (int k = 0; k < 10; ++k) {
                     EXPECT_EQ(labelText(dialog, FirstPlaceNameId + k), c.names[k]) << k;
                     EXPECT_EQ(labelText(dialog, FirstPlaceScoreId + k), c.scores[k]) << k;
                   }
                   // A screen reader reads the level, then each place as one line, then OK.
                   QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&dialog);
                   ASSERT_EQ(read->childCount(), 12);
                   EXPECT_EQ(read->child(0)->text(QAccessible::Name),
                             "Current level : " + c.levelName);
                   for (int k = 0; k < 10; ++k) {
                     QAccessibleInterface* line = read->child(k + 1);
                     EXPECT_EQ(line->role(), QAccessible::StaticText);
                     EXPECT_EQ(line->text(QAccessible::Name),
                               QStringLiteral("Place %1, %2, score %3")
                                   .arg(k + 1)
                                   .arg(c.names[k].isEmpty() ? "no name" : c.names[k])
                                   .arg(c.scores[k]))
                         << k;
                     EXPECT_EQ(read->indexOfChild(line), k + 1);
                   }
                   EXPECT_EQ(read->child(11)->role(), QAccessible::Button);
                   EXPECT_EQ(read->child(11)->text(QAccessible::Name), "OK");
                   press(Qt::Key_Return);
                 });
  }
}

TEST_F(DialogsTest, TopTenShowsMarkupAsItsCharacters) {
  setEntry(highScores_.table, 0, "<b>x</b>", 5);
  whileRunning([&] { runTopTenDialog(&owner_, highScores_, LevelBeginner); },
               [&](DialogWindow& dialog) {
                 const auto* label = qobject_cast<const QLabel*>(dialog.control(FirstPlaceNameId));
                 ASSERT_NE(label, nullptr);
                 // Rendered as markup, only the bold "x" would take room.
                 const QFontMetrics metrics(label->font());
                 EXPECT_NEAR(label->sizeHint().width(),
                             metrics.horizontalAdvance(QStringLiteral("<b>x</b>")), 2);
                 press(Qt::Key_Return);
               });
}

}  // namespace
}  // namespace velmora

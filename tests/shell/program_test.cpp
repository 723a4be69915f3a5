// The command line, where the scores file lives, and the program started as a process.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "scores/kept_entries.h"
#include "session/commands.h"
#include "shell/board_view.h"
#include "shell/exit_save.h"
#include "shell/program_options.h"
#include "shell/scores_location.h"
#include "shell_fixture.h"
#include "velmora_version.h"

namespace velmora::test {
namespace {

TEST(ProgramOptions, ReadsItsOwnAndQtsOptionsAndRefusesTheRest) {
  struct Case {
    std::vector<const char*> arguments;
    bool help, version;
    std::optional<std::filesystem::path> scores;
    bool error;
  };
  const Case cases[] = {
      {{}, false, false, std::nullopt, false},
      {{"--help"}, true, false, std::nullopt, false},
      {{"-h"}, true, false, std::nullopt, false},
      {{"--version"}, false, true, std::nullopt, false},
      {{"--scores", "a b.dat"}, false, false, "a b.dat", false},
      {{"--scores=x/y.dat"}, false, false, "x/y.dat", false},
      // Qt's options, with their values, are left for QApplication.
      {{"-platform", "offscreen", "--scores", "s"}, false, false, "s", false},
      {{"--platform", "offscreen", "-display", ":3", "-geometry", "+1+2"},
       false,
       false,
       std::nullopt,
       false},
      {{"-qwindowgeometry", "300x200", "-style", "Fusion", "-style=Fusion", "-reverse"},
       false,
       false,
       std::nullopt,
       false},
      {{"-session", "abc", "-stylesheet=a.qss", "-platformtheme", "gtk3", "--help"},
       true,
       false,
       std::nullopt,
       false},
      // A Qt option's value is never read as an option of the program's.
      {{"-qwindowtitle", "--version"}, false, false, std::nullopt, false},
      {{"--scores"}, false, false, std::nullopt, true},
      {{"--scores="}, false, false, std::nullopt, true},
      {{"--bogus"}, false, false, std::nullopt, true},
      {{"-z"}, false, false, std::nullopt, true},
      {{"--helpme"}, false, false, std::nullopt, true},
      {{"-platformx", "offscreen"}, false, false, std::nullopt, true},
      {{"--scores=x/y.dat", "extra"}, false, false, "x/y.dat", true},
      {{"-"}, false, false, std::nullopt, true},
      {{"--", "--help"}, false, false, std::nullopt, true},
      {{"--"}, false, false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"velmora"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
    const ProgramOptions options = parseProgramOptions(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.version, c.version);
    EXPECT_EQ(options.scoresFile, c.scores);
    EXPECT_EQ(!options.error.empty(), c.error);
  }
}

TEST(ProgramOptions, GameTakesANumberFrom0To999AndRefusesAnythingElse) {
  struct Case {
    std::vector<const char*> arguments;
    std::optional<std::uint16_t> game;
    const char* error;  // a part of the message, or null
  };
  // The value decides, not the number of digits: "0007" gives 7, while "00001000" is 1000 and
  // refused. Signs, blanks and a hex prefix are refused even where the number would fit, as in
  // "-0". The row of twenty nines is too big for 64 bits, so it must be caught rather than wrap
  // into the range. When the option is repeated the last value wins, and the argument after --game
  // is taken as its value even if it looks like an option.
  const Case cases[] = {
      {{"--game", "0"}, 0, nullptr},
      {{"--game", "123"}, 123, nullptr},
      {{"--game=999"}, 999, nullptr},
      {{"--game", "007", "--scores", "x.dat"}, 7, nullptr},
      {{"--game", "0007"}, 7, nullptr},
      {{"--game", "000"}, 0, nullptr},
      {{"--game", "00001000"}, std::nullopt, "not '00001000'"},
      {{"--game", "+5"}, std::nullopt, "not '+5'"},
      {{"--game", "-0"}, std::nullopt, "not '-0'"},
      {{"--game", "0x5"}, std::nullopt, "not '0x5'"},
      {{"--game", "5 "}, std::nullopt, "not '5 '"},
      {{"--game", "5", "--game", "9"}, 9, nullptr},
      {{"--game", "1000"}, std::nullopt, "not '1000'"},
      {{"--game", "-1"}, std::nullopt, "not '-1'"},
      {{"--game", "12a"}, std::nullopt, "not '12a'"},
      {{"--game", " 5"}, std::nullopt, "not ' 5'"},
      {{"--game", "99999999999999999999"}, std::nullopt, "from 0 to 999"},
      {{"--game="}, std::nullopt, "not ''"},
      {{"--game"}, std::nullopt, "needs a game number from 0 to 999"},
      {{"--game", "--scores", "x.dat"}, std::nullopt, "not '--scores'"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"velmora"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // Traces the value when it is an argument of its own; "--game=999" and a bare "--game" have
    // nothing at index 2.
    SCOPED_TRACE(argv.size() > 2 ? argv[2] : argv[1]);
    const ProgramOptions options = parseProgramOptions(static_cast<int>(argv.size()), argv.data());
    // A refused value must leave firstGame empty, not at 0, since 0 is a valid game.
    EXPECT_EQ(options.firstGame, c.game);
    if (c.error == nullptr) {
      EXPECT_EQ(options.error, "");
    } else {
      EXPECT_NE(options.error.find(c.error), std::string::npos) << options.error;
      // Whatever the reason, the message has to name the option as well.
      EXPECT_NE(options.error.find("--game"), std::string::npos) << options.error;
    }
  }
}

class ScoresLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test mode moves Qt's standard locations to separate directories, so the tests stay away from
    // the user's real scores.
    QStandardPaths::setTestModeEnabled(true);
    ASSERT_TRUE(directory_.isValid());
    // The current directory belongs to the whole process, so it is kept here and put back in
    // TearDown, before the temporary directory is removed along with the fixture.
    previous_ = QDir::currentPath();
    QDir::setCurrent(directory_.path());
  }
  void TearDown() override {
    QDir::setCurrent(previous_);
    QStandardPaths::setTestModeEnabled(false);
  }
  QTemporaryDir directory_;
  QString previous_;
};

TEST_F(ScoresLocationTest, NamedFileWinsThenTheCurrentDirectoryThenTheDataDirectory) {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // With an empty location the expected path below would shrink to plain "velmora.dat", the same
  // answer as for the current directory, and the check would prove nothing.
  ASSERT_FALSE(data.isEmpty());
  EXPECT_EQ(findScoresFile(std::nullopt),
            std::filesystem::path(data.toStdString()) / "velmora.dat");

  // The mere presence of this file switches the answer from the data directory to the current one.
  std::ofstream("velmora.dat") << "old 5\n";
  EXPECT_EQ(findScoresFile(std::nullopt), "velmora.dat");
  // No other.dat exists, so a named file is taken as given, without a look at the disk.
  EXPECT_EQ(findScoresFile(std::filesystem::path("other.dat")), "other.dat");
}

// Without a home or an absolute XDG_DATA_HOME, or with one where no directory can be made,
// there is no per-user directory: the table stays in memory instead of going to the root
// directory or failing every save. A velmora.dat in the current
// directory and a named file still count.
TEST_F(ScoresLocationTest, WithoutAHomeTheScoresStayInMemory) {
  const QByteArray home = qgetenv("HOME");
  // qgetenv gives a null array for an unset variable and an empty one for a variable set to
  // nothing; the last line of the test relies on that difference.
  const QByteArray data = qgetenv("XDG_DATA_HOME");
  const QString elsewhere = directory_.path() + QStringLiteral("/xdg");
  struct Case {
    const char* what;
    std::optional<QByteArray> home;
    std::optional<QByteArray> data;
    bool inMemory;
  };
  // nullopt unsets a variable, while an empty array sets it to nothing. The directory in
  // XDG_DATA_HOME need not exist yet: "/xdg" is accepted though nothing has made it. A HOME that
  // does not exist is refused.
  const Case cases[] = {
      {"HOME unset", std::nullopt, std::nullopt, true},
      {"HOME empty", QByteArray(""), std::nullopt, true},
      {"HOME relative", QByteArray("somewhere"), QByteArray("relative/data"), true},
      {"HOME absolute", directory_.path().toUtf8(), std::nullopt, false},
      {"only XDG_DATA_HOME", std::nullopt, elsewhere.toUtf8(), false},
      {"HOME missing", (directory_.path() + QStringLiteral("/gone")).toUtf8(), std::nullopt, true},
      {"HOME a regular file", (directory_.path() + QStringLiteral("/file")).toUtf8(), std::nullopt,
       true},
      {"XDG_DATA_HOME below a regular file", std::nullopt,
       (directory_.path() + QStringLiteral("/file/data")).toUtf8(), true},
  };
  // Two of the cases need a regular file standing where a directory would have to be.
  std::ofstream(directory_.path().toStdString() + "/file") << "not a directory\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both variables are set or cleared for each case, so nothing carries over from the one
    // before.
    c.home ? qputenv("HOME", *c.home) : qunsetenv("HOME");
    c.data ? qputenv("XDG_DATA_HOME", *c.data) : qunsetenv("XDG_DATA_HOME");
    // The real lookup, not the test mode's, so that the root directory would show.
    QStandardPaths::setTestModeEnabled(false);
    const std::filesystem::path found = findScoresFile(std::nullopt);
    QStandardPaths::setTestModeEnabled(true);
    if (c.inMemory) {
      EXPECT_TRUE(found.empty()) << found;
    } else {
      EXPECT_FALSE(found.empty());
      // A lookup that took an empty home at face value would give a path starting with "/.local",
      // directly below the root.
      EXPECT_FALSE(found.string().starts_with("/.local")) << found;
    }
    EXPECT_EQ(findScoresFile(std::filesystem::path("named.dat")), "named.dat");
  }
  // HOME is gone and XDG_DATA_HOME still holds the last case's path below a regular file, so the
  // current directory is all that is left to find the table in.
  qunsetenv("HOME");
  std::ofstream("velmora.dat") << "old 5\n";
  EXPECT_EQ(findScoresFile(std::nullopt), "velmora.dat");
  qputenv("HOME", home);
  data.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", data);
}

TEST_F(ScoresLocationTest, FirstSaveMakesTheDataDirectory) {
  // The per-user data directory, two levels of it missing, as on a first run.
  const std::filesystem::path file =
      std::filesystem::path(directory_.path().toStdString()) / "data" / "velmora" / "velmora.dat";
  MainWindowOptions options;
  options.scoresFile = file;
  auto window = shownMainWindow(std::move(options));
  // Opening the window must not create anything; the directory appears with the first save.
  EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
  DialogAnswerer answerer;
  window->game().score = 12;
  // Restarting with a score on the board ends that game, enters the 12 in the table and saves it.
  window->dispatchCommand(CMD_RESTART);
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file);
  // An entry is stored as text, a name and then a score, so two formatted reads take the first
  // one.
  std::string name;
  int score = 0;
  in >> name >> score;
  EXPECT_EQ(score, 12);
}

// A save that fails is told once per run, after the top ten, naming the file and the
// reason; the entry stays in memory and a later save carries it. A lock another copy holds
// is waited for on a timer, never in the window.
TEST_F(ScoresLocationTest, AFailedSaveIsToldOnceAfterTheTopTen) {
  struct Case {
    const char* what;
    std::filesystem::path file;
    const char* reason;
    bool locked;
  };
  const std::filesystem::path here(directory_.path().toStdString());
  std::ofstream(here / "plain") << "a file, not a directory\n";
  const Case cases[] = {
      {"another copy holds the lock", here / "velmora.dat", "holds the lock", true},
      {"below a regular file", here / "plain" / "velmora.dat", "Not a directory", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.locked) std::ofstream(c.file) << "old 5\r\n";
    // Another copy in the middle of its save holds the lock file.
    const int holder =
        c.locked ? ::open((c.file.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0644) : -1;
    if (c.locked) {
      ASSERT_EQ(flock(holder, LOCK_EX), 0);
    }
    MainWindowOptions options;
    options.scoresFile = c.file;
    auto window = shownMainWindow(std::move(options));
    DialogAnswerer answerer;
    window->game().score = 12;
    window->dispatchCommand(CMD_RESTART);
    ASSERT_EQ(answerer.messages().size(), 1) << answerer.answered().join(", ").toStdString();
    EXPECT_EQ(answerer.answered().last(), QStringLiteral("VELMORA"));
    EXPECT_EQ(answerer.answered().indexOf(QStringLiteral("Ten top")),
              answerer.answered().size() - 2);
    const std::string text = answerer.messages().first().toStdString();
    EXPECT_NE(text.find(c.file.string()), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_EQ(window->game().highScores.unsaved.size(), 1u);
    // Told once: the next failed save says nothing more.
    window->game().score = 13;
    window->dispatchCommand(CMD_RESTART);
    EXPECT_EQ(answerer.messages().size(), 1);
    EXPECT_EQ(window->game().highScores.unsaved.size(), 2u);
    if (!c.locked) continue;
    // Free again: the retry carries both entries into the file without another game.
    close(holder);
    EXPECT_EVENTUALLY(window->game().highScores.unsaved.empty());
    HighScores saved;
    loadHighScores(saved, c.file);
    EXPECT_EQ(entryName(saved.table, 0), "Anonimus");
    EXPECT_EQ(saved.table.scores[0], 13u);
    EXPECT_EQ(saved.table.scores[1], 12u);
  }
}

// A message still open when the retry saves the entry says so, instead of "not saved".
TEST_F(ScoresLocationTest, AnOpenMessageSaysSoOnceTheRetryHasSaved) {
  const std::filesystem::path file =
      std::filesystem::path(directory_.path().toStdString()) / "velmora.dat";
  std::ofstream(file) << "old 5\r\n";
  // Another copy in the middle of its save holds the lock file.
  int holder = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  MainWindowOptions options;
  options.scoresFile = file;
  auto window = shownMainWindow(std::move(options));
  // Answers the dialogs; at the message, lets the lock go and waits for its text to change.
  QStringList texts;
  QElapsedTimer sinceFreed;
  QTimer answerer;
  answerer.setInterval(10);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
      QTest::keyClick(modal, Qt::Key_Return);
    } else if (holder >= 0) {
      texts << box->text();
      close(holder);
      holder = -1;
      sinceFreed.start();
    } else if (box->text() != texts.last() || sinceFreed.elapsed() > 10000) {
      texts << box->text();
      QTest::keyClick(box, Qt::Key_Return);
    }
  });
  answerer.start();
  window->game().score = 12;
  window->dispatchCommand(CMD_RESTART);
  answerer.stop();
  if (holder >= 0) close(holder);
  ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("The high score was not saved")))
      << texts[0].toStdString();
  EXPECT_EQ(texts[1].toStdString(), "The high score has now been saved in " + file.string() + ".");
  EXPECT_TRUE(window->game().highScores.unsaved.empty());
  HighScores saved;
  loadHighScores(saved, file);
  EXPECT_EQ(saved.table.scores[0], 12u);
}

// As the program ends, an entry still out of the file gets one last save that waits for
// the lock; when that fails too, the entry is kept in the player's own data directory and
// standard error says so, and the next start saves it. A reader's lock on the file stops
// nothing. With nothing unsaved the lock is not even waited for.
TEST_F(ScoresLocationTest, AnEntryLeftUnsavedHasALastSaveAtExit) {
  enum class Lock { Free, LetGoWhileWaiting, HeldThroughout, ReaderHolds };
  struct Case {
    const char* what;
    const char* file;
    bool newEntry;
    Lock lock;
    int patienceMilliseconds;
    bool saved;
    const char* message;  // a part of the line on standard error, or null for none
    // The scores file named as found in the current directory (the test's directory), and
    // the next start made first from another directory with a "velmora.dat" of its own.
    bool relative = false;
    // The kept file holds more than is read of it (an entry kept for another scores file,
    // then blank lines): it is left as it is, and the message says the entry is not kept.
    bool keptFileTooLarge = false;
  };
  const std::filesystem::path here(directory_.path().toStdString());
  std::ofstream(here / "plain") << "a file, not a directory\n";
  const std::filesystem::path kept = here / "own" / KeptEntriesFileName;
  const Case cases[] = {
      {"the lock let go while the last save waits", "velmora.dat", true, Lock::LetGoWhileWaiting,
       ExitSavePatienceMilliseconds, true, nullptr},
      {"the lock held throughout", "velmora.dat", true, Lock::HeldThroughout, 50, false,
       "holds the lock"},
      {"a reader's shared lock on the file", "velmora.dat", true, Lock::ReaderHolds, 50, true,
       nullptr},
      {"below a regular file", "plain/velmora.dat", true, Lock::Free, 50, false, "Not a directory"},
      {"nothing unsaved, the lock held", "velmora.dat", false, Lock::HeldThroughout,
       ExitSavePatienceMilliseconds, true, nullptr},
      {"the lock held throughout, the file in the current directory", "velmora.dat", true,
       Lock::HeldThroughout, 50, false, "holds the lock", true},
      {"the lock held throughout, the kept file too large to read", "velmora.dat", true,
       Lock::HeldThroughout, 50, false, "holds the lock", false, true},
  };
  const std::string tooLarge = "2f6f746865722f76656c6d6f72612e646174 0 9 6f74686572\n" +
                               std::string(std::size_t{1} << 20, '\n');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path file = here / c.file;
    // The path the program is given.
    const std::filesystem::path named = c.relative ? std::filesystem::path(c.file) : file;
    std::filesystem::remove(kept);
    if (c.keptFileTooLarge) {
      std::filesystem::create_directories(kept.parent_path());
      std::ofstream(kept, std::ios::binary) << tooLarge;
    }
    if (c.lock != Lock::Free) std::ofstream(file) << "old 5\r\n";
    int holder = -1;
    if (c.lock == Lock::ReaderHolds) {
      holder = ::open(file.c_str(), O_RDONLY);
      ASSERT_EQ(flock(holder, LOCK_SH), 0);
    } else if (c.lock != Lock::Free) {
      holder = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
      ASSERT_EQ(flock(holder, LOCK_EX), 0);
    }
    MainWindowOptions options;
    options.scoresFile = named;
    auto window = shownMainWindow(std::move(options));
    window->game().highScores.keptFile = kept;
    if (c.newEntry) {
      DialogAnswerer answerer;
      window->game().score = 12;
      window->dispatchCommand(CMD_RESTART);
      ASSERT_EQ(window->game().highScores.unsaved.size(), c.lock == Lock::ReaderHolds ? 0u : 1u);
    }
    std::thread letGo;
    if (c.lock == Lock::LetGoWhileWaiting) {
      letGo = std::thread([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        close(holder);
      });
    }
    std::FILE* messages = std::tmpfile();
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(saveBeforeExit(window->game().highScores, c.patienceMilliseconds, messages), c.saved);
    if (letGo.joinable()) letGo.join();
    if (c.lock == Lock::HeldThroughout || c.lock == Lock::ReaderHolds) close(holder);
    std::rewind(messages);
    std::string told;
    for (int ch = std::fgetc(messages); ch != EOF; ch = std::fgetc(messages))
      told += static_cast<char>(ch);
    std::fclose(messages);
    if (c.message == nullptr) {
      EXPECT_EQ(told, "");
      EXPECT_FALSE(std::filesystem::exists(kept));
    } else {
      EXPECT_TRUE(told.starts_with("velmora: the high score was not saved: ")) << told;
      EXPECT_NE(told.find(named.string()), std::string::npos) << told;
      EXPECT_NE(told.find(c.message), std::string::npos) << told;
      if (c.keptFileTooLarge) {
        EXPECT_NE(told.find("nor could it be kept for the next start: cannot read " +
                            kept.string() + ": larger than 1 MiB"),
                  std::string::npos)
            << told;
      } else {
        EXPECT_NE(told.find("it is kept in " + kept.string() + " and saved at the next start"),
                  std::string::npos)
            << told;
      }
      EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    }
    EXPECT_EQ(window->game().highScores.unsaved.empty(), c.saved);
    if (c.lock == Lock::Free) continue;
    HighScores onDisk;
    loadHighScores(onDisk, file);
    EXPECT_EQ(onDisk.table.scores[0], c.newEntry && c.saved ? 12u : 5u);
    EXPECT_EQ(entryName(onDisk.table, 0), c.newEntry && c.saved ? "Anonimus" : "old");
    if (c.keptFileTooLarge) {
      std::ifstream in(kept, std::ios::binary);
      EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == tooLarge);
      std::filesystem::remove(kept);
    }
    if (c.saved || c.keptFileTooLarge) continue;
    window.reset();
    if (c.relative) {
      // A start elsewhere, its own "velmora.dat" found there, leaves that file and what is
      // kept for this one alone.
      const std::filesystem::path elsewhere = here / "elsewhere";
      std::filesystem::create_directory(elsewhere);
      std::ofstream(elsewhere / "velmora.dat") << "other 7\r\n";
      ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(elsewhere.string())));
      HighScores there;
      loadHighScores(there, "velmora.dat");
      there.keptFile = kept;
      saveKeptEntries(there);
      ASSERT_TRUE(QDir::setCurrent(directory_.path()));
      loadHighScores(there, elsewhere / "velmora.dat");
      EXPECT_EQ(entryName(there.table, 0), "other");
      EXPECT_EQ(there.table.scores[0], 7u);
      EXPECT_TRUE(std::filesystem::exists(kept));
    }
    // The next start, the lock free again, saves the kept entry, and it is kept no more.
    HighScores next;
    loadHighScores(next, named);
    next.keptFile = kept;
    saveKeptEntries(next);
    EXPECT_TRUE(next.unsaved.empty());
    loadHighScores(onDisk, file);
    EXPECT_EQ(entryName(onDisk.table, 0), "Anonimus");
    EXPECT_EQ(onDisk.table.scores[0], 12u);
    EXPECT_EQ(entryName(onDisk.table, 1), "old");
    EXPECT_FALSE(std::filesystem::exists(kept));
    // Once: a start after it finds nothing kept.
    HighScores third;
    loadHighScores(third, named);
    third.keptFile = kept;
    saveKeptEntries(third);
    EXPECT_EQ(third.table, onDisk.table);
  }
}

QProcessEnvironment environmentWithout(const QStringList& names) {
  // Starts from a copy of the test's own environment, so the program keeps whatever else it needs
  // to start; removing a name that is not set does nothing.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const QString& name : names)
    environment.remove(name);
  return environment;
}

struct ProgramRun {
  int exitCode;
  QProcess::ExitStatus status;
  QString out, err;
};

ProgramRun runProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(VELMORA_PROGRAM), arguments);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(process.waitForFinished(30000));
  return {process.exitCode(), process.exitStatus(),
          QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

// QT_QPA_PLATFORM has to go too, or a platform chosen for the tests, such as offscreen, would
// reach the program and let it open windows without a display.
const QStringList DisplayVariables{"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};

TEST(Program, HelpAndVersionAnswerOnStandardOutputWithoutADisplay) {
  const QProcessEnvironment noDisplay = environmentWithout(DisplayVariables);
  ProgramRun help = runProgram({"--help"}, noDisplay);
  EXPECT_EQ(help.status, QProcess::NormalExit);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.startsWith("Usage: velmora [OPTION]...\n")) << help.out.toStdString();
  for (const char* listed : {"--version", "--scores=FILE", "--game=N", "Space, Enter",
                             "T, Shift+Space", "-platform NAME"})
    EXPECT_TRUE(help.out.contains(listed)) << listed;
  EXPECT_TRUE(help.err.isEmpty());

  ProgramRun version = runProgram({"--version"}, noDisplay);
  EXPECT_EQ(version.exitCode, 0);
  const QStringList lines = version.out.split('\n');
  ASSERT_GE(lines.size(), 3) << version.out.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("velmora %1").arg(VELMORA_VERSION));
  EXPECT_TRUE(lines[1].startsWith("Copyright (C) 2026 The VELMORA developers"))
      << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith("License MIT")) << lines[2].toStdString();
}

// An unknown option or a stray argument stops the program before any window, with GNU's hint.
TEST(Program, AnUnknownOptionIsRefusedWithAHint) {
  struct Case {
    QStringList arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--bogus"}, "velmora: unrecognized option '--bogus'\n"},
      {{"-platform", "offscreen", "-x"}, "velmora: unrecognized option '-x'\n"},
      {{"stray"}, "velmora: unexpected argument 'stray'\n"},
      {{"--version", "--bogus"}, "velmora: unrecognized option '--bogus'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    ProgramRun run = runProgram(c.arguments, environmentWithout(DisplayVariables));
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              QString::fromUtf8(c.message) + "Try 'velmora --help' for more information.\n");
    EXPECT_TRUE(run.out.isEmpty());
  }
}

// Qt's own options reach Qt: a platform named on the command line is the one Qt looks for.
TEST(Program, QtsPlatformOptionReachesQt) {
  ProgramRun run =
      runProgram({"-platform", "velmora-no-such-platform"}, environmentWithout(DisplayVariables));
  EXPECT_EQ(run.status, QProcess::NormalExit);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains("velmora-no-such-platform")) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("Try 'velmora --help'")) << run.err.toStdString();
}

TEST(Program, NoDisplayGivesOneLineNamingTheDisplayAndAFailingExitCode) {
  const QProcessEnvironment noDisplay = environmentWithout(DisplayVariables);
  // Wayland sockets are looked up in XDG_RUNTIME_DIR, so an empty directory there keeps the
  // program from finding a real compositor.
  const QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  struct Case {
    const char* platform;
    const char* variable;
    const char* value;
    const char* named;
  };
  // With no platform and no variable the message falls back to DISPLAY and says that it is not
  // set; otherwise it names the variable belonging to the chosen platform, with its value.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "(DISPLAY is not set)"},
      {"xcb", "DISPLAY", ":97", "(DISPLAY=:97)"},
      {"wayland", "WAYLAND_DISPLAY", "velmora-no-such-display",
       "(WAYLAND_DISPLAY=velmora-no-such-display)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    // A fresh copy for each case, so the xcb settings do not linger in the wayland one.
    QProcessEnvironment environment = noDisplay;
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    if (c.platform != nullptr) environment.insert("QT_QPA_PLATFORM", c.platform);
    if (c.variable != nullptr) environment.insert(c.variable, c.value);
    ProgramRun run = runProgram({}, environment);
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(
        run.err.startsWith(QStringLiteral("velmora: cannot open a display %1: ").arg(c.named)))
        << run.err.toStdString();
    // One newline in all, so an extra warning from Qt on standard error would fail the test.
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
  }
}

TEST(Program, ABadGameNumberIsAUsageErrorBeforeAnyWindow) {
  for (const char* value : {"1000", "abc", "-3"}) {
    SCOPED_TRACE(value);
    ProgramRun run = runProgram({"--game", value}, environmentWithout(DisplayVariables));
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, QStringLiteral("velmora: option '--game' needs a game number from 0 to "
                                      "999, not '%1'\nTry 'velmora --help' for more "
                                      "information.\n")
                           .arg(value));
    EXPECT_TRUE(run.out.isEmpty());
  }
}

TEST(Program, ScoresWithoutAFileIsAUsageError) {
  ProgramRun run = runProgram({"--scores"}, environmentWithout(DisplayVariables));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err.count('\n'), 2);
  EXPECT_TRUE(run.err.contains("--scores"));
}

}  // namespace
}  // namespace velmora::test

// The replay tool's pieces: reading scripts and options, finished games.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "tools/descriptor_input.h"
#include "tools/replay_options.h"
#include "tools/replay_session.h"
#include "tools/script.h"
#include "tools/script_input.h"
#include "tools/state_json.h"

namespace velmora {
namespace {

using Kind = ScriptAction::Kind;

// Tables of script lines, script texts and argument lists go through the replay tool's readers,
// and each result is compared field by field or by its error text. The script readers are tested
// first on strings, then on an endless stream and on real descriptors, where a read error has to
// stay apart from a plain end. After that a ReplaySession is played press by press until the board
// fills, and the scripted name entry is checked through the HighScores object it was given.
struct GoodLine {
  const char* text;
  Kind kind;
  int command;
  int button;
  int x;
  int y;
  int clock;
  const char* name;
};

TEST(ReplayScript, ReadsEveryKindOfLine) {
  // Every field is compared for every kind, so the ones a line does not set must keep their 0 or
  // empty text. L gives button 0 and R gives button 1. A coordinate written "-0" reads as 0, while
  // CLOCK refuses it.
  const GoodLine cases[] = {
      {"L 20 30", Kind::Press, 0, 0, 20, 30, 0, ""},
      {"R -32768 32767", Kind::Press, 0, 1, -32768, 32767, 0, ""},
      {"  L\t5   -0  ", Kind::Press, 0, 0, 5, 0, 0, ""},
      {"L 1 2\r", Kind::Press, 0, 0, 1, 2, 0, ""},
      {"CLOCK 999", Kind::Clock, 0, 0, 0, 0, 999, ""},
      {"CLOCK 0", Kind::Clock, 0, 0, 0, 0, 0, ""},
      {"NAME Ann Lee", Kind::Name, 0, 0, 0, 0, 0, "Ann Lee"},
      {"NAME  two blanks kept ", Kind::Name, 0, 0, 0, 0, 0, " two blanks kept "},
      {"NAME", Kind::Name, 0, 0, 0, 0, 0, ""},
      {"NAME ", Kind::Name, 0, 0, 0, 0, 0, ""},
      {"NAME # not a comment", Kind::Name, 0, 0, 0, 0, 0, "# not a comment"},
      {"RESTART", Kind::Command, CMD_RESTART, 0, 0, 0, 0, ""},
      {"BEGINNER", Kind::Command, CMD_BEGINNER, 0, 0, 0, 0, ""},
      {"EXPERT  ", Kind::Command, CMD_EXPERT, 0, 0, 0, 0, ""},
      {"COLORS", Kind::Command, CMD_COLORS, 0, 0, 0, 0, ""},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedScript parsed = parseScript(std::string("# start\n\n") + c.text);
    // The streamed message is evaluated only when the assertion fails, and then the error holds a
    // value.
    ASSERT_FALSE(parsed.error.has_value()) << parsed.error->message;
    ASSERT_EQ(parsed.actions.size(), 1u);
    const ScriptAction& action = parsed.actions[0];
    EXPECT_EQ(action.line, 3);
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(action.command, c.command);
    EXPECT_EQ(action.button, c.button);
    EXPECT_EQ(action.x, c.x);
    EXPECT_EQ(action.y, c.y);
    EXPECT_EQ(action.clock, c.clock);
    EXPECT_EQ(action.name, c.name);
  }
}

TEST(ReplayScript, CommentsAndBlankLinesAreNoActions) {
  const ParsedScript parsed = parseScript("# one\n\n   \n\t# two\nRESTART\n\r\nCOLORS");
  ASSERT_FALSE(parsed.error.has_value());
  ASSERT_EQ(parsed.actions.size(), 2u);
  EXPECT_EQ(parsed.actions[0].line, 5);
  EXPECT_EQ(parsed.actions[1].line, 7);
}

// The message is a piece to be found in the reported error, not its whole text.
struct BadScript {
  const char* text;
  int line;
  const char* message;
};

TEST(ReplayScript, ReportsTheFirstBadLineAndKeepsNothing) {
  const BadScript cases[] = {
      {"RESTART\nJUMP", 2, "unknown command \"JUMP\""},
      {"restart", 1, "unknown command \"restart\""},
      {"L 1", 1, "L needs two numbers"},
      {"R 1 2 3", 1, "R needs two numbers"},
      {"L x 2", 1, "x: \"x\" is not a whole number"},
      {"L 1 2.5", 1, "y: \"2.5\" is not a whole number"},
      {"L +1 2", 1, "x: \"+1\" is not a whole number"},
      {"L 32768 0", 1, "x: \"32768\" is out of range -32768..32767"},
      {"L 0 -32769", 1, "y: \"-32769\" is out of range -32768..32767"},
      {"L 99999999999999999999 0", 1, "is out of range -32768..32767"},
      {"CLOCK -1", 1, "CLOCK: \"-1\" is out of range 0..999"},
      // The clock is a game number, read as the program's --game reads one.
      {"CLOCK -0", 1, "CLOCK: \"-0\" is out of range 0..999"},
      {"CLOCK +5", 1, "CLOCK: \"+5\" is not a whole number"},
      {"CLOCK", 1, "CLOCK needs one number"},
      {"\n\nCOLORS on", 3, "COLORS takes no arguments, found \"on\""},
      {"L 1 2\nBAD\x01", 2, "unknown command \"BAD\\x01\""},
  };
  // A good line before the bad one, as in "L 1 2" ahead of the BAD line, must leave no action
  // behind either.
  for (const BadScript& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedScript parsed = parseScript(c.text);
    ASSERT_TRUE(parsed.error.has_value());
    EXPECT_EQ(parsed.error->line, c.line);
    EXPECT_NE(parsed.error->message.find(c.message), std::string::npos) << parsed.error->message;
    EXPECT_TRUE(parsed.actions.empty());
  }
}

// An input that never ends: the same line again and again.
class EndlessLines : public std::streambuf {
 public:
  // The get area is set from the member, because the parameter has been moved from by the time the
  // body runs.
  explicit EndlessLines(std::string line) : line_(std::move(line)) {
    setg(line_.data(), line_.data(), line_.data() + line_.size());
  }

 protected:
  // Called when the get area is used up; it rewinds to the start of the line and never returns end
  // of file. The line must not be empty, since its first byte is handed back as the next
  // character.
  int_type underflow() override {
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(line_[0]);
  }

 private:
  // The stream's read pointers point into this string, so it must not change while it is being
  // read.
  std::string line_;
};

TEST(ReplayScriptInput, StopsAtTheBoundsWithTheLineWhereItStopped) {
  const std::string longest(MaxScriptLineBytes, 'x');
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    const char* error;
  };
  // The limit leaves out the line end: 4096 bytes and a newline pass, 4097 bytes fail with or
  // without one.
  const Case cases[] = {
      {"a short script", "RESTART\nL 1 2\n", true, ""},
      {"the longest line", "RESTART\n" + longest + "\n", true, ""},
      {"a line one byte too long", "RESTART\n" + longest + "x\n", false,
       "2: line is longer than 4096 bytes"},
      {"a long last line without its line end", "RESTART\n\n" + longest + "x", false,
       "3: line is longer than 4096 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.text);
    std::string text;
    std::string error;
    EXPECT_EQ(readScriptText(in, text, error), c.ok);
    EXPECT_EQ(error, c.error);
    // After a failure only the result and the error are checked, not what text holds.
    if (c.ok) {
      EXPECT_EQ(text, c.text);
    }
  }
  // Short lines without end, as from a pipe that is never closed.
  EndlessLines endless("RESTART\n");
  // Each line is only 7 bytes and its newline, far below the line limit, so only the limit on the
  // whole script can end this read.
  std::istream in(&endless);
  std::string text;
  std::string error;
  EXPECT_FALSE(readScriptText(in, text, error));
  EXPECT_NE(error.find("script is longer than 64 MiB"), std::string::npos) << error;
  EXPECT_LE(text.size(), MaxScriptBytes);
}

// What a descriptor gives is read as a named script is: its lines, then its end; a read
// error stops the reading with the error kept, never taken for the end of the script.
TEST(ReplayScriptInput, ADescriptorsReadErrorIsNotTheEndOfTheScript) {
  struct Case {
    const char* what;
    // Opens the descriptor to read; -1 when it cannot be had here.
    std::function<int()> open;
    int error;
    const char* before;  // the lines read before the error or the end
  };
  const Case cases[] = {
      {"a pipe",
       [] {
         int ends[2];
         // The 14 bytes are 8 for RESTART and 6 for the press, line ends included. They fit in the
         // pipe's buffer, so the write does not wait for a reader.
         if (pipe(ends) != 0 || write(ends[1], "RESTART\nL 1 2\n", 14) != 14) return -1;
         // With the write end left open, the reader would wait for more after the 14 bytes instead
         // of seeing the end.
         close(ends[1]);
         return ends[0];
       },
       0, "RESTART\nL 1 2\n"},
      {"a directory", [] { return ::open("/", O_RDONLY | O_DIRECTORY); }, EISDIR, ""},
      // A terminal whose other end has closed gives its lines, then EIO.
      {"a terminal hung up",
       [] {
         // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
         const int master = posix_openpt(O_RDWR | O_NOCTTY);
         if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
         const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
         termios raw{};
         if (slave < 0 || tcgetattr(slave, &raw) != 0) return -1;
         // Raw mode turns output processing off; otherwise the newline could reach the master as a
         // carriage return and a newline.
         cfmakeraw(&raw);
         if (tcsetattr(slave, TCSANOW, &raw) != 0 || write(slave, "RESTART\n", 8) != 8) return -1;
         // Closed only after the line is written, as this close is what hangs the terminal up.
         close(slave);
         return master;
       },
       EIO, "RESTART\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int fd = c.open();
    if (fd < 0) {
      std::printf("skipped: %s cannot be had here\n", c.what);
      continue;
    }
    DescriptorInput input(fd);
    std::istream in(&input);
    ScriptLines lines(in);
    std::string line;
    std::string read;
    std::string error;
    int number = 0;
    // The loop stops the same way at the end and at an error, so the checks below tell them apart.
    // The line comes without its newline, which is put back for the comparison.
    while (lines.next(line, number, error))
      read += line + "\n";
    close(fd);
    EXPECT_EQ(read, c.before);
    // The input keeps the errno value, 0 after a plain end, while the error string is filled only
    // when reading failed.
    EXPECT_EQ(input.error(), c.error);
    EXPECT_EQ(error.empty(), c.error == 0) << error;
  }
}

TEST(ReplayOptions, ReadsValuesInBothForms) {
  ReplayOptions options;
  std::string error;
  // Values come both as the next argument and after an equals sign; the argument without dashes is
  // the script file.
  ASSERT_TRUE(parseReplayOptions({"--clock", "17", "--scores=s.dat", "--state", "out.json",
                                  "--picture=out.ppm", "play.replay"},
                                 options, error))
      << error;
  EXPECT_EQ(options.clock, 17);
  EXPECT_EQ(options.scoresFile, "s.dat");
  EXPECT_EQ(options.stateFile, "out.json");
  EXPECT_EQ(options.pictureFile, "out.ppm");
  EXPECT_EQ(options.scriptFile, "play.replay");
}

TEST(ReplayOptions, RejectsBadArguments) {
  // Among the cases are a missing value, an empty one, a clock of 1000 just past the highest, 999,
  // and a second script name.
  const std::vector<std::vector<std::string>> cases = {
      {"--speed"},       {"--clock"}, {"--clock", "1000"}, {"--clock=x"}, {"--state="},
      {"a.replay", "b"}, {"-x"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments.front());
    ReplayOptions options;
    std::string error;
    EXPECT_FALSE(parseReplayOptions(arguments, options, error));
    EXPECT_FALSE(error.empty());
  }
}

// A game that ends inside a click (the board filled up) counts as finished with the score
// it had, like games ended by a command.
TEST(ReplaySession, RecordsGamesThatEndByAFullBoard) {
  ReplaySession session({}, 1);
  ScriptAction restart;
  restart.kind = Kind::Command;
  restart.command = CMD_RESTART;
  session.play(restart);
  // The restart ends a game in which nothing was scored, giving the first entry; the full board
  // has to add the second.
  ASSERT_EQ(session.finishedGames(), std::vector<std::int16_t>{0});

  // Turning the first tile again and again deals a tile each time until the board is full.
  for (int press = 0; press < 200 && session.finishedGames().size() < 2; ++press) {
    const Game& game = session.game();
    ScriptAction turn;
    turn.kind = Kind::Press;
    turn.button = 1;
    // An x of 0 means no tile has been found yet, since the inner break leaves only the row loop.
    // It works because the smallest x set is 20.
    for (int column = 0; column < BoardColumns && turn.x == 0; ++column) {
      for (int row = 0; row < BoardRows; ++row) {
        if (game.board[column][row].state != CellEmpty) {
          // Cells are 31 pixels apart, and 20 lands inside one: column 2, row 3 is pressed at 82,
          // 113.
          turn.x = static_cast<std::int16_t>(31 * column + 20);
          turn.y = static_cast<std::int16_t>(31 * row + 20);
          break;
        }
      }
    }
    // Copied before the press, because game is a reference and its score is back at 0 once the
    // board has filled.
    const std::int16_t scoreBefore = game.score;
    session.play(turn);
    if (session.finishedGames().size() == 2) {
      // Removing a loop frees cells, so the press that filled the board scored nothing.
      EXPECT_EQ(session.finishedGames()[1], scoreBefore);
      EXPECT_EQ(game.score, 0);
    }
  }
  ASSERT_EQ(session.finishedGames().size(), 2u);
  int tiles = 0;
  for (const auto& column : session.game().board) {
    for (const Cell& cell : column)
      tiles += cell.state != CellEmpty;
  }
  // Six tiles are what a new game deals, so the full board has been replaced by a fresh one.
  EXPECT_EQ(tiles, 6);
}

TEST(ScriptedDialogs, NameEntryEndsWithTheScriptedNameCutToFourteenBytes) {
  HighScores highScores;
  ScriptedDialogs dialogs(highScores);
  dialogs.askPlayerName();
  // With no typedName set, the name entry leaves the default name.
  EXPECT_EQ(playerNameText(highScores), "Anonimus");
  // The 14th byte would fall inside the last character, so that character goes whole.
  dialogs.typedName = "Ann Lee-J\xc3\xb6ns\xc3\xb6n";
  dialogs.askPlayerName();
  // The kept text is 13 bytes: 9 up to the J, 2 for the first accented letter, then n and s. The
  // next letter would need bytes 14 and 15.
  EXPECT_EQ(playerNameText(highScores), "Ann Lee-J\xc3\xb6ns");
}

}  // namespace
}  // namespace velmora

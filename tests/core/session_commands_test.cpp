// The menu commands carried out by the session for every front end: check marks, the status
// rule after Colors, the requests a front end shows, and what each update reports.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "session/commands.h"
#include "session/session.h"
#include "ui/menu_table.h"

namespace velmora {
namespace {

std::unique_ptr<Session> startedSession() {
  auto session = std::make_unique<Session>();
  session->setClock([] { return std::uint16_t{3}; });
  session->start({});
  return session;
}

struct MarksCase {
  const char* what;
  std::vector<std::uint16_t> ids;
  CheckMarks marks;
  FrontEndRequest lastRequest;
  std::int16_t level;
  Repaint lastRepaint = Repaint::Nothing;
};

TEST(SessionCommands, MarksRequestsAndLevelAfterEachRun) {
  // Fields: colors, beginner, expert, statistic.
  const MarksCase cases[] = {
      {"nothing", {}, {true, true, false, false}, FrontEndRequest::None, LevelBeginner},
      {"Expert",
       {CMD_EXPERT},
       {true, false, true, false},
       FrontEndRequest::None,
       LevelExpert,
       Repaint::ViewAndStatistics},
      {"Expert, Beginner",
       {CMD_EXPERT, CMD_BEGINNER},
       {true, true, false, false},
       FrontEndRequest::None,
       LevelBeginner,
       Repaint::ViewAndStatistics},
      // The level in force: its own mark is flipped twice, so it stays.
      {"Beginner at Beginner",
       {CMD_BEGINNER},
       {true, true, false, false},
       FrontEndRequest::None,
       LevelBeginner,
       Repaint::ViewAndStatistics},
      {"Expert twice",
       {CMD_EXPERT, CMD_EXPERT},
       {true, false, true, false},
       FrontEndRequest::None,
       LevelExpert,
       Repaint::ViewAndStatistics},
      {"Colors",
       {CMD_COLORS},
       {false, true, false, false},
       FrontEndRequest::None,
       LevelBeginner,
       Repaint::View},
      {"Colors twice",
       {CMD_COLORS, CMD_COLORS},
       {true, true, false, false},
       FrontEndRequest::None,
       LevelBeginner,
       Repaint::View},
      {"Statistic",
       {CMD_STATISTIC},
       {true, true, false, true},
       FrontEndRequest::OpenStatistics,
       LevelBeginner},
      // Whether the window is still there is the front end's business: the mark decides.
      {"Statistic twice",
       {CMD_STATISTIC, CMD_STATISTIC},
       {true, true, false, false},
       FrontEndRequest::CloseStatistics,
       LevelBeginner},
      {"Statistic three times",
       {CMD_STATISTIC, CMD_STATISTIC, CMD_STATISTIC},
       {true, true, false, true},
       FrontEndRequest::OpenStatistics,
       LevelBeginner},
      {"About", {CMD_ABOUT}, {true, true, false, false}, FrontEndRequest::ShowAbout, LevelBeginner},
      {"Help", {CMD_HELP}, {true, true, false, false}, FrontEndRequest::ShowHelp, LevelBeginner},
      {"Ten top",
       {CMD_TENTOP},
       {true, true, false, false},
       FrontEndRequest::ShowTopTen,
       LevelBeginner},
      {"Exit", {CMD_EXIT}, {true, true, false, false}, FrontEndRequest::Exit, LevelBeginner},
      {"Restart",
       {CMD_RESTART},
       {true, true, false, false},
       FrontEndRequest::None,
       LevelBeginner,
       Repaint::ViewAndStatistics},
      {"ids outside the menu",
       {0, 10, 0xFFFF},
       {true, true, false, false},
       FrontEndRequest::None,
       LevelBeginner},
  };
  for (const MarksCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto session = startedSession();
    FrontEndRequest last = FrontEndRequest::None;
    Repaint lastRepaint = Repaint::Nothing;
    for (std::uint16_t id : c.ids) {
      const SessionUpdate update = session->command(id);
      last = update.request;
      lastRepaint = update.repaint;
    }
    EXPECT_EQ(session->marks(), c.marks);
    EXPECT_EQ(last, c.lastRequest);
    // Colors repaints the main window only: the statistics window keeps what it shows.
    EXPECT_EQ(lastRepaint, c.lastRepaint);
    EXPECT_EQ(session->game().level, c.level);
    EXPECT_EQ(session->colorsOn(), c.marks.colors);
  }
}

// The menu shows its first marks from the table before any command runs; they must be the
// marks the session starts with, and only checkable entries carry one.
TEST(SessionCommands, TheMenuTablesFirstMarksAreTheSessions) {
  const Session session;
  int checkable = 0;
  for (const MenuBarItem& item : MenuTable) {
    EXPECT_FALSE(session.marks().of(item.id)) << item.text;
    for (const MenuEntry& entry : item.entries) {
      if (entry.text == nullptr) continue;
      SCOPED_TRACE(entry.text);
      checkable += entry.checkable ? 1 : 0;
      EXPECT_EQ(session.marks().of(entry.id), entry.checkable && entry.checked);
    }
  }
  EXPECT_EQ(checkable, 4);  // Statistic, Colors, Beginner, Expert
}

TEST(SessionCommands, MarkOfEachId) {
  const CheckMarks marks{false, true, false, true};
  const bool expected[] = {false, false, false, false, false, true, false, false, false, true};
  for (std::uint16_t id = 0; id <= LastCommand; ++id)
    EXPECT_EQ(marks.of(id), expected[id]) << "id " << id;
}

// One event after Colors, and the status text it leaves.
struct StatusCase {
  const char* what;
  void (*event)(Session&);
  bool shortText;
};

TEST(SessionCommands, ShortStatusAfterColorsLastsUntilAPressRepaintOrCommand) {
  const StatusCase cases[] = {
      {"nothing more", [](Session&) {}, true},
      {"a press", [](Session& s) { s.press(0, 2, 2); }, false},
      {"a repaint of the view", [](Session& s) { s.viewRepainted(); }, false},
      {"About", [](Session& s) { s.command(CMD_ABOUT); }, false},
      {"Help", [](Session& s) { s.command(CMD_HELP); }, false},
      {"Ten top", [](Session& s) { s.command(CMD_TENTOP); }, false},
      {"Restart", [](Session& s) { s.command(CMD_RESTART); }, false},
      {"Beginner", [](Session& s) { s.command(CMD_BEGINNER); }, false},
      {"Colors again", [](Session& s) { s.command(CMD_COLORS); }, true},
      // Opening or closing the statistics window leaves the main window as it is.
      {"Statistic", [](Session& s) { s.command(CMD_STATISTIC); }, true},
      {"Exit", [](Session& s) { s.command(CMD_EXIT); }, true},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto session = startedSession();
    EXPECT_EQ(session->statusText(), "You score : 0                Beginner");
    session->command(CMD_COLORS);
    EXPECT_EQ(session->statusText(), "You score : 0");
    c.event(*session);
    EXPECT_EQ(session->statusText(),
              c.shortText ? session->shortStatusText() : session->statusLine());
  }
}

// What the status line reads while a new game's dialogs are open.
class StatusInDialogs final : public TopTenDialogs {
 public:
  explicit StatusInDialogs(const Session& session) : session_(session) {}
  void askPlayerName() override { seen.push_back(session_.statusText()); }
  void showTopTen() override { seen.push_back(session_.statusText()); }
  std::vector<std::string> seen;

 private:
  const Session& session_;
};

// A new game started after Colors runs its name entry and top ten over the full line.
TEST(SessionCommands, ANewGamesDialogsAfterColorsSeeTheFullStatusLine) {
  const std::uint16_t commands[] = {CMD_RESTART, CMD_BEGINNER, CMD_EXPERT};
  for (const std::uint16_t id : commands) {
    SCOPED_TRACE(id);
    auto session = startedSession();
    StatusInDialogs dialogs(*session);
    session->setDialogs(&dialogs);
    session->command(CMD_COLORS);
    session->game().score = 12;
    const std::string level = id == CMD_EXPERT ? "Expert" : "Beginner";
    session->command(id);
    const std::string full = "You score : 12                " + level;
    EXPECT_EQ(dialogs.seen, (std::vector<std::string>{full, full}));
  }
}

TEST(SessionCommands, UpdatesReportOnlyWhatChangedSinceTheLastOne) {
  auto session = startedSession();
  // The front end's first paint after start-up: everything is new to it.
  SessionUpdate first = session->viewRepainted();
  EXPECT_EQ(first.status, "You score : 0                Beginner");
  EXPECT_TRUE(first.marksChanged);
  EXPECT_TRUE(first.countsChanged);
  EXPECT_EQ(first.counts, session->statisticsCounts());
  EXPECT_EQ(first.picture, (PictureRegion{0, 0, ImageWidth, ImageHeight}));

  session->takeDirtyRegion();
  SessionUpdate quiet = session->press(0, 2, 2);  // on the frame: nothing happens
  EXPECT_FALSE(quiet.status.has_value());
  EXPECT_FALSE(quiet.marksChanged);
  EXPECT_FALSE(quiet.countsChanged);
  EXPECT_TRUE(quiet.picture.empty());
  EXPECT_EQ(quiet.request, FrontEndRequest::None);

  SessionUpdate colors = session->command(CMD_COLORS);
  EXPECT_EQ(colors.status, "You score : 0");
  EXPECT_TRUE(colors.marksChanged);
  EXPECT_FALSE(colors.marks.colors);
  EXPECT_FALSE(colors.countsChanged);
  EXPECT_FALSE(colors.picture.empty());

  SessionUpdate repainted = session->viewRepainted();
  EXPECT_EQ(repainted.status, "You score : 0                Beginner");
  EXPECT_FALSE(repainted.marksChanged);

  SessionUpdate statistic = session->command(CMD_STATISTIC);
  EXPECT_FALSE(statistic.status.has_value());
  EXPECT_TRUE(statistic.marksChanged);
  EXPECT_TRUE(statistic.marks.statistic);

  session->game().kindCounts[4] += 1;
  SessionUpdate counts = session->viewRepainted();
  EXPECT_TRUE(counts.countsChanged);
  EXPECT_EQ(counts.counts[4], session->statisticsCounts()[4]);
}

}  // namespace
}  // namespace velmora

// The rules' state kept as text: every field comes back, a damaged or implausible text is
// refused, and a resumed session draws and plays on exactly as the one it was kept from.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "session/saved_rules.h"
#include "session/session.h"

namespace velmora {
namespace {

std::unique_ptr<Session> startedSession(std::uint16_t clock) {
  auto session = std::make_unique<Session>();
  session->setClock([clock] { return clock; });
  session->start({});
  return session;
}

// Right presses over the whole board for `rounds` rounds, then a left press on the
// first tile found, which selects it.
RulesState played(std::uint16_t clock, int rounds, bool select) {
  auto session = startedSession(clock);
  for (int round = 0; round < rounds; ++round) {
    for (int c = 0; c < BoardColumns; ++c) {
      for (int r = 0; r < BoardRows; ++r) {
        session->press(1, static_cast<std::int16_t>(31 * c + 20),
                       static_cast<std::int16_t>(31 * r + 20));
      }
    }
  }
  if (select) {
    for (int c = 0; c < BoardColumns && session->game().selection.flag == 0; ++c) {
      for (int r = 0; r < BoardRows && session->game().selection.flag == 0; ++r) {
        if (session->game().board[c][r].state == CellTile) {
          session->press(0, static_cast<std::int16_t>(31 * c + 20),
                         static_cast<std::int16_t>(31 * r + 20));
        }
      }
    }
  }
  return session->game().rules();
}

TEST(SavedRules, EveryFieldComesBack) {
  RulesState wrapped = played(7, 1, false);
  wrapped.score = -32768;  // scores wrap at 32767 on purpose
  wrapped.kindCounts[3] = 32767;
  wrapped.random.restoreState(0xFFFFFFFFu);
  RulesState expert = played(35, 0, false);
  expert.level = LevelExpert;
  const struct {
    const char* what;
    RulesState state;
  } cases[] = {
      {"a fresh state", RulesState{}},
      {"a game just dealt", played(1, 0, false)},
      {"a game played a while with a tile selected", played(35, 2, true)},
      {"16-bit values at their edges", wrapped},
      {"an Expert game", expert},
  };
  for (const auto& c : cases) {
    const std::string text = encodeRulesState(c.state);
    const auto back = decodeRulesState(text);
    ASSERT_TRUE(back.has_value()) << c.what;
    EXPECT_EQ(*back, c.state) << c.what;
    EXPECT_EQ(back->random.state(), c.state.random.state()) << c.what;
  }
  EXPECT_TRUE(played(35, 2, true).selection.flag != 0) << "the fixture selects a tile";
}

// Each case damages the text of a played game in one way; every one must be refused.
TEST(SavedRules, ADamagedTextIsRefused) {
  const std::string good = encodeRulesState(played(35, 1, true));
  auto flipped = [&](std::size_t at) {
    std::string text = good;
    text[at] = text[at] == 'A' ? 'B' : 'A';
    return text;
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() - 4)},
      {"one group more", good + "AAAA"},
      {"a character changed in the fields", flipped(good.size() / 2)},
      {"a character changed in the check sum", flipped(good.size() - 3)},
      {"not base64", std::string(good.size(), '*')},
      {"padding inside", good.substr(0, 8) + "AA==" + good.substr(12)},
      {"plain text", "score=10;level=5"},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(decodeRulesState(c.text).has_value()) << c.what;
}

// The first cell of the kept game whose state is `state`, column by column.
Cell& firstCell(RulesState& s, std::int16_t state) {
  for (auto& column : s.board) {
    for (Cell& cell : column) {
      if (cell.state == state) return cell;
    }
  }
  ADD_FAILURE() << "no cell with state " << state;
  return s.board[0][0];
}

CellPosition firstEmptyCell(const RulesState& s) {
  for (std::int16_t c = 0; c < BoardColumns; ++c) {
    for (std::int16_t r = 0; r < BoardRows; ++r) {
      if (s.board[c][r].state == CellEmpty) return {c, r};
    }
  }
  ADD_FAILURE() << "no empty cell";
  return {0, 0};
}

// Whole texts with a sound check sum that hold what the rules never make: refused, so
// that a crafted or mis-written state cannot index past the board or the tile points.
TEST(SavedRules, ValuesTheRulesNeverMakeAreRefused) {
  const RulesState base = played(35, 1, false);
  const struct {
    const char* what;
    void (*spoil)(RulesState&);
  } cases[] = {
      {"cell state 3", [](RulesState& s) { s.board[2][3].state = 3; }},
      {"negative cell state", [](RulesState& s) { s.board[0][0].state = -1; }},
      {"six points in a cell", [](RulesState& s) { s.board[4][4].pointCount = 6; }},
      {"point 16", [](RulesState& s) { s.board[9][8].points[4] = 16; }},
      {"negative point", [](RulesState& s) { s.board[1][1].points[0] = -1; }},
      {"level 7", [](RulesState& s) { s.level = 7; }},
      {"selection flag 2", [](RulesState& s) { s.selection.flag = 2; }},
      {"selection in column 10",
       [](RulesState& s) {
         s.selection = {1, 10, 0};
       }},
      {"selection in row -1",
       [](RulesState& s) {
         s.selection = {1, 0, -1};
       }},
      {"loop mark 2", [](RulesState& s) { s.loopMarks[3][3] = 2; }},
      {"spawn turn 4", [](RulesState& s) { s.spawnTurns = 4; }},
      // The selected look is drawn only; the board keeps the tile's state 1.
      {"a tile in state 2", [](RulesState& s) { firstCell(s, CellTile).state = CellSelected; }},
      {"a selection naming an empty cell",
       [](RulesState& s) {
         const CellPosition at = firstEmptyCell(s);
         s.selection = {1, at.column, at.row};
       }},
      {"a tile of no shape",
       [](RulesState& s) {
         firstCell(s, CellTile) = {CellTile, 3, {14, 10, 12, 0, 0}};
       }},
      {"a shape with a point too many",
       [](RulesState& s) {
         firstCell(s, CellTile) = {CellTile, 4, {14, 10, 11, 0, 0}};
       }},
      {"a point past the tile's count",
       [](RulesState& s) {
         firstCell(s, CellTile) = {CellTile, 3, {14, 10, 11, 0, 7}};
       }},
      {"a tile without points",
       [](RulesState& s) {
         firstCell(s, CellTile) = {CellTile, 0, {0, 0, 0, 0, 0}};
       }},
      {"an empty cell holding points",
       [](RulesState& s) {
         firstCell(s, CellEmpty) = {CellEmpty, 3, {14, 10, 11, 0, 0}};
       }},
  };
  for (const auto& c : cases) {
    RulesState spoilt = base;
    c.spoil(spoilt);
    EXPECT_FALSE(decodeRulesState(encodeRulesState(spoilt)).has_value()) << c.what;
  }
  EXPECT_TRUE(decodeRulesState(encodeRulesState(base)).has_value());
}

// Every tile the rules can deal or turn comes back: each catalogue shape at each of its
// four quarter turns, also under the selection.
TEST(SavedRules, EveryShapeAtEveryTurnIsKept) {
  const RulesState base = played(35, 1, false);
  const CellPosition at = firstEmptyCell(base);
  for (std::size_t kind = 1; kind < TileCatalogue.size(); ++kind) {
    Cell shape = TileCatalogue[kind];
    for (int turn = 0; turn < 4; ++turn, turnTile(shape)) {
      SCOPED_TRACE("kind " + std::to_string(kind) + ", turn " + std::to_string(turn));
      RulesState kept = base;
      kept.board[at.column][at.row] = shape;
      kept.selection = {1, at.column, at.row};
      const auto back = decodeRulesState(encodeRulesState(kept));
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(*back, kept);
    }
  }
}

// A session resumed from the text shows the same picture as the one it was kept from,
// the selected tile included, and the same presses then play the same game.
TEST(SavedRules, AResumedSessionDrawsAndPlaysOnAsTheKeptOne) {
  for (const bool select : {false, true}) {
    auto kept = startedSession(35);
    for (int c = 0; c < BoardColumns; ++c) {
      for (int r = 0; r < BoardRows; ++r) {
        kept->press(1, static_cast<std::int16_t>(31 * c + 20),
                    static_cast<std::int16_t>(31 * r + 20));
      }
    }
    if (select) {
      for (int c = 0; c < BoardColumns && kept->game().selection.flag == 0; ++c) {
        for (int r = 0; r < BoardRows && kept->game().selection.flag == 0; ++r) {
          if (kept->game().board[c][r].state == CellTile) {
            kept->press(0, static_cast<std::int16_t>(31 * c + 20),
                        static_cast<std::int16_t>(31 * r + 20));
          }
        }
      }
      ASSERT_NE(kept->game().selection.flag, 0);
    }
    auto resumed = startedSession(1);  // another first game, replaced by the kept one
    const auto state = decodeRulesState(encodeRulesState(kept->game().rules()));
    ASSERT_TRUE(state.has_value());
    resumed->resume({*state});
    const auto samePicture = [&](const char* when) {
      int differ = 0;
      for (int y = 0; y < ImageHeight; ++y) {
        for (int x = 0; x < ImageWidth; ++x)
          differ += kept->picture().pixel(x, y) != resumed->picture().pixel(x, y);
      }
      EXPECT_EQ(differ, 0) << when << (select ? ", a tile selected" : "");
    };
    samePicture("after resuming");
    EXPECT_EQ(resumed->statusLine(), kept->statusLine());
    for (const auto& [button, x, y] : {std::tuple{1, 113, 20}, std::tuple{0, 175, 51},
                                       std::tuple{0, 20, 20}, std::tuple{1, 268, 268}}) {
      kept->press(static_cast<std::uint8_t>(button), static_cast<std::int16_t>(x),
                  static_cast<std::int16_t>(y));
      resumed->press(static_cast<std::uint8_t>(button), static_cast<std::int16_t>(x),
                     static_cast<std::int16_t>(y));
    }
    EXPECT_EQ(resumed->game().rules(), kept->game().rules());
    samePicture("after the same presses");
  }
}

}  // namespace
}  // namespace velmora

// Game numbers as the command line and scripts give them: one reading for every front end.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "game/game_number.h"

namespace velmora {
namespace {

TEST(GameNumber, DigitsOnlyFromZeroTo999) {
  struct Case {
    std::string_view text;
    std::optional<std::uint16_t> number;
    GameNumberFault fault;
  };
  constexpr auto None = GameNumberFault::None;
  constexpr auto NotANumber = GameNumberFault::NotANumber;
  constexpr auto OutOfRange = GameNumberFault::OutOfRange;
  const Case cases[] = {
      {"0", 0, None},
      {"7", 7, None},
      {"999", 999, None},
      {"0007", 7, None},
      {"000", 0, None},
      {"00000000000000000000999", 999, None},
      {"1000", std::nullopt, OutOfRange},
      {"0001000", std::nullopt, OutOfRange},
      {"99999999999999999999", std::nullopt, OutOfRange},
      // A sign names no game: "-0" is not another way to write 0.
      {"-0", std::nullopt, OutOfRange},
      {"-1", std::nullopt, OutOfRange},
      {"+1", std::nullopt, NotANumber},
      {"", std::nullopt, NotANumber},
      {"-", std::nullopt, NotANumber},
      {"1.5", std::nullopt, NotANumber},
      {"12a", std::nullopt, NotANumber},
      {" 12", std::nullopt, NotANumber},
      {"12 ", std::nullopt, NotANumber},
      {"0x10", std::nullopt, NotANumber},
      {"--1", std::nullopt, NotANumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const GameNumberReading reading = readGameNumber(c.text);
    EXPECT_EQ(reading.number, c.number);
    EXPECT_EQ(reading.fault, c.fault);
  }
}

}  // namespace
}  // namespace velmora

// Reading a game number: the clock's millisecond part a game is seeded from, 0 to 999.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

inline constexpr std::uint16_t LastGameNumber = 999;

// Why a text is not a game number.
enum class GameNumberFault : std::uint8_t {
  None,
  NotANumber,  // not a whole number at all: empty, a '+', a point, letters
  OutOfRange,  // a whole number, but negative ("-0" too) or above 999
};

struct GameNumberReading {
  std::optional<std::uint16_t> number;
  GameNumberFault fault = GameNumberFault::None;
};

// Decimal digits only, leading zeros allowed ("0007" is 7); no sign is taken, so that a
// game is named one way. A '-' before the digits still reads as a whole number, to say
// it is out of range rather than not a number.
GameNumberReading readGameNumber(std::string_view text);

}  // namespace velmora

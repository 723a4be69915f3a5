// Reading a game number from the command line or a script.
#include "game/game_number.h"

namespace velmora {

GameNumberReading readGameNumber(std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return {std::nullopt, GameNumberFault::NotANumber};
  if (negative) return {std::nullopt, GameNumberFault::OutOfRange};
  const std::size_t firstNonZero = digits.find_first_not_of('0');
  const std::string_view significant =
      firstNonZero == std::string_view::npos ? std::string_view{} : digits.substr(firstNonZero);
  // Four significant digits are 1000 or more: out of range, however many there are.
  if (significant.size() > 3) return {std::nullopt, GameNumberFault::OutOfRange};
  int value = 0;
  for (const char c : significant)
    value = value * 10 + (c - '0');
  if (value > LastGameNumber) return {std::nullopt, GameNumberFault::OutOfRange};
  return {static_cast<std::uint16_t>(value), GameNumberFault::None};
}

}  // namespace velmora

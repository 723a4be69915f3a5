// The game's random generator: the ANSI C reference generator, largest value 32767.
#pragma once

#include <cstdint>

namespace velmora {

class RandomGenerator {
 public:
  void randomSeed(std::uint16_t value) { state_ = value; }
  std::int16_t randomNext();
  // randomNext() scaled by 1/32767 and rounded to single precision; the dealing
  // arithmetic depends on that rounding.
  float randomFraction();
  std::uint32_t state() const { return state_; }
  // Puts back a state read by state(), as a saved game brings it back.
  void restoreState(std::uint32_t state) { state_ = state; }

  friend bool operator==(const RandomGenerator&, const RandomGenerator&) = default;

 private:
  std::uint32_t state_ = 0;
};

}  // namespace velmora

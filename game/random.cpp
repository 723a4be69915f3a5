// The reference linear congruential generator and its single-precision fraction.
#include "game/random.h"

namespace velmora {

std::int16_t RandomGenerator::randomNext() {
  state_ = state_ * 1103515245u + 12345u;
  return static_cast<std::int16_t>((state_ >> 16) & 0x7FFF);
}

float RandomGenerator::randomFraction() {
  // The scale is the double nearest 1/32767; the product is rounded to float on purpose,
  // because it decides which cells dealing picks and a game must deal the same every time.
  constexpr double scale = 1.0 / 32767.0;
  return static_cast<float>(static_cast<double>(randomNext()) * scale);
}

}  // namespace velmora

// A clock that answers one given reading before it hands over.
#include "ui/first_game_clock.h"

#include <optional>
#include <utility>

namespace velmora {

MillisecondClock firstReadingThen(std::uint16_t first, MillisecondClock then) {
  return [pending = std::optional<std::uint16_t>(first), then = std::move(then)]() mutable {
    if (pending) {
      const std::uint16_t reading = *pending;
      pending.reset();
      return reading;
    }
    return then();
  };
}

}  // namespace velmora

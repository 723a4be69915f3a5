// The rules' state as a short text, to keep a game under way across a restart of the
// page: a version, every field of RulesState as little-endian 16-bit numbers (the random
// generator's state as 32 bits) and a CRC-32 of it all, written in base64.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/game.h"

namespace velmora {

// The version written; a text of another version is refused.
inline constexpr int SavedRulesVersion = 1;

std::string encodeRulesState(const RulesState& state);
// The state the text holds, or nothing when it is not a whole, undamaged text of this
// version or holds a value the rules never make (a cell state, point or count out of
// range, an unknown level, a selection off the board). Scores and counts may be any
// 16-bit value: they wrap on purpose.
std::optional<RulesState> decodeRulesState(std::string_view text);

}  // namespace velmora

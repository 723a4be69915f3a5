// Texts a screen reader reads where the screen shows drawings or columns: the statistics
// counts and the top-ten places.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// "Kind 1, a step down: 3 tiles" for kind 1..8 and its count; the words name the kind's
// pictogram in the statistics window.
std::string describeKindCount(int kind, std::int16_t count);

// "Current level : Beginner".
std::string describeTopTenLevel(std::int16_t level);

// "Place 1, Anonimus, score 12"; "Place 3, no name, score 0" for an empty name, "blank" or
// "2 blanks" for a name of blanks alone. `name` is
// the name as shown, in UTF-8; `score` the score as shown.
std::string describePlace(int place, std::string_view name, int score);

}  // namespace velmora

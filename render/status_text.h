// The two texts of the status line.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

const char* levelName(std::int16_t level);
// "You score : %d"
std::string shortScoreText(std::int16_t score);
// "You score : %d                %s", with the level name.
std::string statusLine(std::int16_t score, std::int16_t level);

}  // namespace velmora

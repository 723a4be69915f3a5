// The menu's command ids, as the menu resource and the command dispatcher use them.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr std::uint16_t CMD_ABOUT = 1;
inline constexpr std::uint16_t CMD_COLORS = 2;
inline constexpr std::uint16_t CMD_RESTART = 3;
inline constexpr std::uint16_t CMD_EXIT = 4;
// The two level commands share their ids with the values of Level.
inline constexpr std::uint16_t CMD_BEGINNER = 5;
inline constexpr std::uint16_t CMD_EXPERT = 6;
inline constexpr std::uint16_t CMD_HELP = 7;
inline constexpr std::uint16_t CMD_TENTOP = 8;
inline constexpr std::uint16_t CMD_STATISTIC = 9;

inline constexpr std::uint16_t FirstCommand = CMD_ABOUT;
inline constexpr std::uint16_t LastCommand = CMD_STATISTIC;

}  // namespace velmora

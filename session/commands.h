// The menu's command ids, as the menu table, the session's commands and every front end use them.
#pragma once

#include <cstdint>
#include <optional>

#include "base/level.h"

namespace velmora {

inline constexpr std::uint16_t CMD_ABOUT = 1;
inline constexpr std::uint16_t CMD_COLORS = 2;
inline constexpr std::uint16_t CMD_RESTART = 3;
inline constexpr std::uint16_t CMD_EXIT = 4;
// The two level commands carry the numbers of their levels as ids.
inline constexpr std::uint16_t CMD_BEGINNER = LevelBeginner;
inline constexpr std::uint16_t CMD_EXPERT = LevelExpert;
inline constexpr std::uint16_t CMD_HELP = 7;
inline constexpr std::uint16_t CMD_TENTOP = 8;
inline constexpr std::uint16_t CMD_STATISTIC = 9;

inline constexpr std::uint16_t FirstCommand = CMD_ABOUT;
inline constexpr std::uint16_t LastCommand = CMD_STATISTIC;

// Every id names one command: the level numbers sit between Exit and Help.
static_assert(CMD_BEGINNER == CMD_EXIT + 1 && CMD_EXPERT == CMD_BEGINNER + 1 &&
                  CMD_HELP == CMD_EXPERT + 1,
              "the level numbers must be the ids between Exit and Help");

// The level a level command chooses; none for every other id.
constexpr std::optional<std::int16_t> levelOfCommand(std::uint16_t id) {
  if (id == CMD_BEGINNER) return LevelBeginner;
  if (id == CMD_EXPERT) return LevelExpert;
  return std::nullopt;
}
// The command, and so the menu entry, of a level.
constexpr std::uint16_t commandOfLevel(std::int16_t level) {
  return level == LevelBeginner ? CMD_BEGINNER : CMD_EXPERT;
}
static_assert(levelOfCommand(commandOfLevel(LevelBeginner)) == LevelBeginner &&
                  levelOfCommand(commandOfLevel(LevelExpert)) == LevelExpert,
              "each level's entry chooses that level");

}  // namespace velmora

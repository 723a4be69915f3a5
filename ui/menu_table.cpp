// The menu table: File, Options and Game popups and the Help command at the right.
#include "ui/menu_table.h"

#include "session/commands.h"

namespace velmora {

namespace {

constexpr std::array<MenuEntry, 5> FileEntries{{
    {"&Restart", CMD_RESTART, false, false},
    {"&About", CMD_ABOUT, false, false},
    {"&Ten top", CMD_TENTOP, false, false},
    {nullptr, 0, false, false},
    {"&Exit", CMD_EXIT, false, false},
}};

constexpr std::array<MenuEntry, 2> OptionsEntries{{
    {"&Statistic", CMD_STATISTIC, true, false},
    {"&Colors", CMD_COLORS, true, true},
}};

constexpr std::array<MenuEntry, 2> GameEntries{{
    {"&Beginner", CMD_BEGINNER, true, true},
    {"&Expert", CMD_EXPERT, true, false},
}};

}  // namespace

const std::array<MenuBarItem, 4> MenuTable{{
    {"&File", 0, FileEntries, false},
    {"&Options", 0, OptionsEntries, false},
    {"&Game", 0, GameEntries, false},
    {"&Help", CMD_HELP, {}, true},
}};

}  // namespace velmora

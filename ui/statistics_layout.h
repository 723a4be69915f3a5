// Where the statistics window draws each tile kind: box, count text and pictogram.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

struct StatisticsRow {
  std::int16_t boxLeft;
  std::int16_t boxTop;
  std::int16_t textX;
  std::int16_t textY;
};

struct PictogramPoint {
  std::int16_t x;
  std::int16_t y;
};

inline constexpr int StatisticsBoxSize = 30;
// A kind's box with its count text beside it: the width of one of the two columns.
inline constexpr int StatisticsRowWidth = 70;

// The count texts' font as the desktop program draws them where no desktop sets another
// font: its default, DejaVu Sans at 9 points, 12 pixels at 96 dots per inch, 11 of them
// above the base line and 14 from one line to the next. The page carries that font and
// draws the counts with these figures.
inline constexpr int StatisticsFontPixels = 12;
inline constexpr int StatisticsFontAscent = 11;
inline constexpr int StatisticsFontHeight = 14;

// Kinds 1 to 8 in order: odd kinds on the left, two columns of four.
inline constexpr std::array<StatisticsRow, 8> StatisticsLayout{{
    {5, 22, 40, 30},
    {75, 22, 110, 30},
    {5, 72, 40, 80},
    {75, 72, 110, 80},
    {5, 122, 40, 130},
    {75, 122, 110, 130},
    {5, 172, 40, 180},
    {75, 172, 110, 180},
}};

// A polyline from point 0 through point 4, offsets from the box's top-left point; it
// is drawn one pixel up and left of those offsets.
inline constexpr std::array<std::array<PictogramPoint, 5>, 8> KindPictograms{{
    {{{0, 10}, {15, 10}, {15, 20}, {30, 20}, {30, 20}}},
    {{{20, 30}, {20, 20}, {30, 20}, {30, 20}, {30, 20}}},
    {{{0, 10}, {30, 10}, {30, 10}, {30, 10}, {30, 10}}},
    {{{10, 20}, {10, 10}, {20, 10}, {20, 20}, {10, 20}}},
    {{{10, 30}, {10, 10}, {30, 10}, {30, 10}, {30, 10}}},
    {{{0, 20}, {15, 20}, {15, 10}, {30, 10}, {30, 10}}},
    {{{0, 20}, {10, 20}, {10, 0}, {10, 0}, {10, 0}}},
    {{{0, 10}, {10, 10}, {10, 30}, {10, 30}, {10, 30}}},
}};

}  // namespace velmora

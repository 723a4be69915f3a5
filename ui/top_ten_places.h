// What the top-ten dialog shows of one level: the level's name and its ten places.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scores/high_scores.h"

namespace velmora {

struct TopTenPlace {
  // As the table stores it; each front end decodes it for display (name_decoding.h).
  std::string name;
  // The same number the data file holds.
  std::int16_t score = 0;
};

struct TopTenShown {
  const char* levelName = "";
  std::array<TopTenPlace, TopTenPlaces> places;
};

TopTenShown topTenShown(const HighScores& highScores, std::int16_t level);

}  // namespace velmora

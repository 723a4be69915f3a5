// The words for the statistics counts and the top-ten places.
#include "ui/reader_texts.h"

#include <array>

#include "render/status_text.h"

namespace velmora {

namespace {

// Each kind's pictogram, as a person would name the drawing.
constexpr std::array<const char*, 8> PictogramNames{
    "a step down",
    "a short corner from the bottom to the right",
    "a straight line across",
    "a small square",
    "a long corner from the bottom to the right",
    "a step up",
    "a corner from the left to the top",
    "a corner from the left to the bottom",
};

}  // namespace

std::string describeKindCount(int kind, std::int16_t count) {
  const std::string name =
      kind >= 1 && kind <= 8 ? PictogramNames[static_cast<std::size_t>(kind - 1)] : "unknown";
  return "Kind " + std::to_string(kind) + ", " + name + ": " + std::to_string(count) +
         (count == 1 ? " tile" : " tiles");
}

std::string describeTopTenLevel(std::int16_t level) {
  return std::string("Current level : ") + levelName(level);
}

std::string describePlace(int place, std::string_view name, int score) {
  return "Place " + std::to_string(place) + ", " +
         (name.empty() ? std::string("no name") : std::string(name)) + ", score " +
         std::to_string(score);
}

}  // namespace velmora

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

// A name as it is read: a name of blanks alone would be read as nothing at all, so it is
// told as blanks, as is no name.
std::string spokenName(std::string_view name) {
  if (name.empty()) return "no name";
  if (name.find_first_not_of(' ') != std::string_view::npos) return std::string(name);
  return name.size() == 1 ? std::string("blank") : std::to_string(name.size()) + " blanks";
}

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
  return "Place " + std::to_string(place) + ", " + spokenName(name) + ", score " +
         std::to_string(score);
}

}  // namespace velmora

// The game under way as a front end keeps it: see kept_game.h.
#include "session/kept_game.h"

#include "session/saved_rules.h"

namespace velmora {

namespace {

// Joins the rules' text and the Colors choice with a semicolon, and splits them again. Decoding
// hands the first part to decodeRulesState and goes on to the fields only when that succeeds.
constexpr std::string_view ColorsField = "colors=";

}  // namespace

std::string encodeKeptGame(const KeptGame& kept) {
  return encodeRulesState(kept.rules) + ";" + std::string(ColorsField) +
         (kept.colorsOn ? "1" : "0");
}

std::optional<KeptGame> decodeKeptGame(std::string_view text) {
  // Without a semicolon this is npos: the whole text goes to the rules' decoder, the loop is
  // skipped and colorsOn keeps its default.
  const std::size_t end = text.find(';');
  const std::optional<RulesState> rules = decodeRulesState(text.substr(0, end));
  if (!rules) return std::nullopt;
  KeptGame kept{*rules};
  bool colorsSeen = false;
  for (std::size_t at = end; at != std::string_view::npos;) {
    const std::size_t next = text.find(';', at + 1);
    const std::string_view field = text.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    // The length test leaves exactly one character for the value, and also refuses the empty field
    // after a trailing semicolon.
    if (colorsSeen || field.size() != ColorsField.size() + 1 ||
        field.substr(0, ColorsField.size()) != ColorsField) {
      return std::nullopt;
    }
    const char value = field.back();
    if (value != '0' && value != '1') return std::nullopt;
    kept.colorsOn = value == '1';
    colorsSeen = true;
    at = next;
  }
  return kept;
}

}  // namespace velmora

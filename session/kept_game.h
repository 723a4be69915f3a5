// The game under way as a front end keeps it across a restart of the page: the rules'
// state and the player's Colors choice. The text is the rules' text (saved_rules.h), then
// ";colors=1" or ";colors=0". A text without the field, as kept before the choice was
// kept with the game, means Colors on, as a new start has it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/game.h"

namespace velmora {

struct KeptGame {
  RulesState rules;
  bool colorsOn = true;
  bool operator==(const KeptGame&) const = default;
};

std::string encodeKeptGame(const KeptGame& kept);
// The kept game the text holds, or nothing when its rules' text is refused or a field is
// unknown, repeated or of another value than 0 or 1.
std::optional<KeptGame> decodeKeptGame(std::string_view text);

}  // namespace velmora

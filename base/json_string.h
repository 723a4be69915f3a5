// JSON string literals, for the replay tool's state files and the page's tables alike.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// A JSON string literal for bytes meant as UTF-8; a byte that is not part of a valid
// UTF-8 sequence is written as \u00XX so that no name can break the file.
std::string jsonString(std::string_view bytes);

}  // namespace velmora

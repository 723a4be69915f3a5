// Names as stored bytes, turned into text for display, without any toolkit.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Decodes UTF-8; every byte that does not start or belong to a valid sequence is read as
// Windows-1252, the code page old data files were written in.
std::u32string decodeNameCodePoints(std::string_view bytes);
// The same text as UTF-8.
std::string decodeNameUtf8(std::string_view bytes);

}  // namespace velmora

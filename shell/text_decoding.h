// Names as stored bytes, turned into text for display.
#pragma once

#include <QString>
#include <string_view>

namespace velmora {

// Decodes UTF-8; every byte that does not start or belong to a valid sequence is read as
// Windows-1252, the code page old data files were written in.
QString decodeName(std::string_view bytes);

}  // namespace velmora

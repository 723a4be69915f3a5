// Names as stored bytes, turned into text for display.
#include "shell/text_decoding.h"

#include "ui/name_decoding.h"

namespace velmora {

QString decodeName(std::string_view bytes) {
  const std::u32string text = decodeNameCodePoints(bytes);
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace velmora

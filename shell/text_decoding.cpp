// Names as stored bytes, turned into text for display.
#include "shell/text_decoding.h"

#include <array>
#include <string>

namespace velmora {

namespace {

// 0x80..0x9F of Windows-1252; the five bytes it leaves undefined map to the C1 control of
// the same value, so every byte still shows as some character.
constexpr std::array<char32_t, 32> Windows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t fromWindows1252(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return Windows1252High[byte - 0x80];
  // Everything else coincides with Latin-1, and so with the first 256 code points.
  return byte;
}

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at` and its code point, or 0 when the byte
// there does not start one: overlong forms, surrogates and values past U+10FFFF are invalid.
std::size_t decodeSequence(std::string_view bytes, std::size_t at, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    minimum = 0x80;
    codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    minimum = 0x800;
    codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    minimum = 0x10000;
    codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    if (!isContinuation(next)) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}

}  // namespace

QString decodeName(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    char32_t codePoint = 0;
    const std::size_t length = decodeSequence(bytes, at, codePoint);
    if (length == 0) {
      text.push_back(fromWindows1252(static_cast<unsigned char>(bytes[at])));
      ++at;
    } else {
      text.push_back(codePoint);
      at += length;
    }
  }
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace velmora

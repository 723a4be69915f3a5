// Names as stored bytes, turned into text: UTF-8 where valid, Windows-1252 byte by byte
// elsewhere. Plain C++, so every front end shows a name alike.
#include "ui/name_decoding.h"

#include <array>

#include "base/utf8.h"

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

}  // namespace

std::u32string decodeNameCodePoints(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    char32_t codePoint = 0;
    const std::size_t length = decodeUtf8Sequence(bytes, at, codePoint);
    if (length == 0) {
      text.push_back(fromWindows1252(static_cast<unsigned char>(bytes[at])));
      ++at;
    } else {
      text.push_back(codePoint);
      at += length;
    }
  }
  return text;
}

std::string decodeNameUtf8(std::string_view bytes) {
  std::string out;
  for (const char32_t c : decodeNameCodePoints(bytes)) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace velmora

// UTF-8 sequences, decoded and measured.
#include "base/utf8.h"

namespace velmora {

namespace {

// Decoding takes the length and smallest allowed value from the lead byte, gathers six bits from
// each continuation byte, then checks the range. Measuring and cutting both rely on that decoder,
// so they agree on what is valid.
bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

std::size_t decodeUtf8Sequence(std::string_view bytes, std::size_t at, char32_t& codePoint) {
  if (at >= bytes.size()) return 0;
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
  // The first check ensures `at` is below the size, so this subtraction cannot wrap.
  if (bytes.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    if (!isContinuation(next)) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // C0 80 decodes to 0, below the two-byte minimum of 0x80, and is rejected as overlong.
  if (codePoint < minimum || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}

std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at) {
  char32_t ignored = 0;
  return decodeUtf8Sequence(bytes, at, ignored);
}

std::size_t utf8PrefixLength(std::string_view bytes, std::size_t limit) {
  if (bytes.size() <= limit) return bytes.size();
  std::size_t at = 0;
  while (at < limit) {
    const std::size_t length = utf8SequenceLength(bytes, at);
    const std::size_t step = length == 0 ? 1 : length;
    // With a limit of 4, three ASCII letters and a two-byte character stop at 3, since 3 + 2
    // exceeds 4.
    if (at + step > limit) break;
    at += step;
  }
  return at;
}

}  // namespace velmora

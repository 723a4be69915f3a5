// Stored name bytes decoded for display: UTF-8, with Windows-1252 for every stray byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/text_decoding.h"

namespace velmora {
namespace {

struct DecodingCase {
  const char* label;
  // Built from a plain literal, so a case with an embedded zero byte would be cut short there.
  std::string bytes;
  std::u32string text;
};

TEST(DecodeName, ReadsUtf8AndFallsBackToWindows1252ByteByByte) {
  // A literal is split where a hex digit follows a hex escape, because the escape would otherwise
  // swallow it. A malformed sequence falls back one byte at a time: E2 82 lacks its third byte, so
  // E2 gives U+00E2 and 82 gives U+201A.
  const std::vector<DecodingCase> cases{
      {"empty", "", U""},
      {"ascii with blanks and markup", "<b>x</b> y", U"<b>x</b> y"},
      {"two-byte UTF-8", "Zo\xC3\xAB", U"Zo\u00EB"},
      {"three-byte UTF-8",
       "\xE2\x82\xAC"
       "5",
       U"\u20AC5"},
      {"four-byte UTF-8", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"Latin-1 letter", "Jos\xE9", U"Jos\u00E9"},
      {"1252 euro and quotes", "\x80\x93\x94", U"\u20AC\u201C\u201D"},
      {"1252 last high byte", "\x9F", U"\u0178"},
      {"1252 undefined bytes keep their value", "\x81\x8D\x8F\x90\x9D",
       U"\u0081\u008D\u008F\u0090\u009D"},
      {"top byte", "\xFF", U"\u00FF"},
      {"lone continuation byte",
       "a\xA9"
       "b",
       U"a\u00A9b"},
      {"truncated sequence at the end", "\xE2\x82", U"\u00E2\u201A"},
      {"truncated sequence before ascii",
       "\xC3"
       "A",
       U"\u00C3A"},
      {"overlong slash", "\xC0\xAF", U"\u00C0\u00AF"},
      {"overlong three-byte", "\xE0\x80\xAF", U"\u00E0\u20AC\u00AF"},
      {"surrogate", "\xED\xA0\x80", U"\u00ED\u00A0\u20AC"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"\u00F4\u0090\u20AC\u20AC"},
      {"valid after invalid", "\xE9\xC3\xA9", U"\u00E9\u00E9"},
      {"largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
  };
  for (const DecodingCase& c : cases) {
    // Converts to UTF-16 as QString holds it, so U+1F600 is compared as a surrogate pair of two
    // units.
    const QString expected =
        QString::fromUcs4(c.text.data(), static_cast<qsizetype>(c.text.size()));
    EXPECT_EQ(decodeName(c.bytes), expected) << c.label;
  }
}

TEST(DecodeName, MapsEveryHighByteToOneCharacter) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    // A high byte alone is never valid UTF-8, so every pass of the loop takes the Windows-1252
    // fallback.
    const std::string one(1, static_cast<char>(byte));
    const QString text = decodeName(one);
    // Must stop the test on failure, since at(0) below needs a character.
    ASSERT_EQ(text.size(), 1) << byte;
    // Only 0x80..0x9F differ from Latin-1, and those that are defined leave the C1 range.
    const char16_t unit = text.at(0).unicode();
    const bool undefined =
        byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    if (byte >= 0xA0 || undefined) {
      EXPECT_EQ(unit, byte) << byte;
    } else {
      // For example 0x80 gives U+20AC and 0x9F gives U+0178; a byte passed through as Latin-1
      // would stay at or below 0xFF and fail.
      EXPECT_GT(unit, 0xFF) << byte;
    }
  }
}

}  // namespace
}  // namespace velmora

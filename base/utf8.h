// UTF-8: telling valid sequences from other bytes, and cutting text between characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

// The length of the valid UTF-8 sequence at `at` and its code point, or 0 when the bytes
// there do not form one: overlong forms, surrogates and values past U+10FFFF are invalid.
// A byte below 0x80 is a sequence of length 1.
std::size_t decodeUtf8Sequence(std::string_view bytes, std::size_t at, char32_t& codePoint);
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at);

// The longest prefix of `bytes` of at most `limit` bytes that ends between characters:
// a valid UTF-8 sequence is never cut in half, and every other byte counts as one
// character, as in a single-byte code page.
std::size_t utf8PrefixLength(std::string_view bytes, std::size_t limit);

}  // namespace velmora

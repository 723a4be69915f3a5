// JSON string literals as the replay tool's state files and the page's tables write them.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/json_string.h"

namespace velmora {
namespace {

TEST(JsonString, EscapesNamesAndKeepsValidUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"new", "\"new\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\there\nline", "\"tab\\there\\nline\""},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
      {"J\xc3\xb6ns", "\"J\xc3\xb6ns\""},  // two bytes
      {"\xe2\x82\xac and \xf0\x9f\x98\x80", "\"\xe2\x82\xac and \xf0\x9f\x98\x80\""},
      {"\xff", "\"\\u00ff\""},                                   // never valid
      {"J\xc3", "\"J\\u00c3\""},                                 // cut sequence
      {"\xc3x", "\"\\u00c3x\""},                                 // lead without follower
      {"\x80\xbf", "\"\\u0080\\u00bf\""},                        // lone continuations
      {"\xc0\xaf", "\"\\u00c0\\u00af\""},                        // overlong '/'
      {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},             // surrogate
      {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // past U+10FFFF
  };
  for (const auto& [bytes, json] : cases) {
    SCOPED_TRACE(json);
    EXPECT_EQ(jsonString(bytes), json);
  }
}

}  // namespace
}  // namespace velmora

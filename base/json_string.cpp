// Writing JSON string literals: quotes, backslashes and control bytes escaped, valid UTF-8
// kept as it is.
#include "base/json_string.h"

#include "base/hex.h"
#include "base/utf8.h"

namespace velmora {

namespace {

void appendUnicodeEscape(std::string& out, unsigned char c) {
  out += "\\u00";
  out += lowerHexDigit(c >> 4);
  out += lowerHexDigit(c);
}

}  // namespace

std::string jsonString(std::string_view bytes) {
  std::string out = "\"";
  while (!bytes.empty()) {
    const auto c = static_cast<unsigned char>(bytes.front());
    if (c >= 0x80) {
      const std::size_t length = utf8SequenceLength(bytes, 0);
      if (length == 0) {
        appendUnicodeEscape(out, c);
        bytes.remove_prefix(1);
      } else {
        out += bytes.substr(0, length);
        bytes.remove_prefix(length);
      }
      continue;
    }
    bytes.remove_prefix(1);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Control bytes without a short form land here, as JSON forbids them raw; 0x7f is allowed
        // and passes unchanged.
        if (c < 0x20) {
          appendUnicodeEscape(out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace velmora

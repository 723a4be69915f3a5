// Hexadecimal digits: their values and their characters.
#pragma once

namespace velmora {

// The value of a hex digit of either case, or -1 for any other byte.
constexpr int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The digit for the low four bits of `value`.
constexpr char upperHexDigit(unsigned value) {
  return "0123456789ABCDEF"[value & 15];
}
constexpr char lowerHexDigit(unsigned value) {
  return "0123456789abcdef"[value & 15];
}

}  // namespace velmora

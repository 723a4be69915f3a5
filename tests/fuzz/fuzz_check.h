// What every fuzz entry shares: its bytes as text, and a check that stops the run where it
// fails, naming the line, so that the fuzzer keeps the input and the output says which check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace velmora::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The caller's place comes from the builtins std::source_location is made of: Debian 12's
// clang 14 has no std::source_location over libstdc++, but has these, as gcc does.
inline void require(bool condition, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "%s:%d: a check failed\n", file, line);
  std::abort();
}

}  // namespace velmora::fuzz

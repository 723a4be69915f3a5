// What every fuzz entry shares: its bytes as text, and a check that stops the run where it
// fails, naming the line, so that the fuzzer keeps the input and the output says which check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <string_view>

namespace velmora::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline void require(bool condition, std::source_location at = std::source_location::current()) {
  if (condition) return;
  std::fprintf(stderr, "%s:%u: a check failed\n", at.file_name(), static_cast<unsigned>(at.line()));
  std::abort();
}

}  // namespace velmora::fuzz

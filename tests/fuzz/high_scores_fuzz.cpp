// Fuzz entry for the score-file reader: any bytes read, written and read again give one table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "scores/high_scores.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  using fuzz::require;
  const std::string_view bytes = fuzz::asText(data, size);
  HighScoreTable first{};
  parseHighScores(bytes, first);
  for (int i = 0; i < HighScoreEntries; ++i) {
    require(first.names[i].back() == '\0');
    require(first.scores[i] <= 0xFFFF);
  }
  const std::string text = formatHighScores(first);
  // Twenty lines, each "name score" with CR LF and no bare line break inside.
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') {
      require(at > 0 && text[at - 1] == '\r');
      ++lines;
    } else if (text[at] == '\r') {
      require(at + 1 < text.size() && text[at + 1] == '\n');
    }
  }
  require(lines == HighScoreEntries);
  // Read over other contents, the text must still give the same table.
  HighScoreTable second = defaultHighScores();
  parseHighScores(text, second);
  require(second == first);
  require(formatHighScores(second) == text);
  return 0;
}

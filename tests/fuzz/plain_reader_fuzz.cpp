// Fuzz entry holding the score-file loader against a plain reader of the format: any text a
// plain file can hold (no NUL byte) loads as that reader reads it, and a rewrite in place
// stopped anywhere over it reads as the old table or the new one, never as anything else.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/hex.h"
#include "base/in_place_rewrite.h"
#include "base/utf8.h"
#include "fuzz_check.h"
#include "scores/high_scores.h"

namespace {

using namespace velmora;
using fuzz::require;

bool isSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The format read word by word: a name is the next run of bytes that are not white space,
// its "%XX" escapes decoded, ending at a NUL and kept to 63 bytes between characters; a
// score is an optional sign and digits, modulo 65536; text where a number belongs becomes
// the next name, less the sign.
HighScoreTable plainRead(std::string_view text) {
  HighScoreTable table{};
  std::size_t at = 0;
  const auto skip = [&] {
    while (at < text.size() && isSpace(static_cast<unsigned char>(text[at])))
      ++at;
  };
  for (int entry = 0; entry < HighScoreEntries; ++entry) {
    skip();
    if (at == text.size()) break;
    std::string name;
    bool ended = false;
    while (at < text.size() && !isSpace(static_cast<unsigned char>(text[at]))) {
      unsigned char c = static_cast<unsigned char>(text[at++]);
      if (c == '%' && at + 1 < text.size() && hexValue(static_cast<unsigned char>(text[at])) >= 0 &&
          hexValue(static_cast<unsigned char>(text[at + 1])) >= 0) {
        c = static_cast<unsigned char>(hexValue(static_cast<unsigned char>(text[at])) * 16 +
                                       hexValue(static_cast<unsigned char>(text[at + 1])));
        at += 2;
      }
      if (c == 0) ended = true;
      if (!ended) name += static_cast<char>(c);
    }
    name.resize(utf8PrefixLength(name.substr(0, HighScoreNameSize + 2), HighScoreNameSize - 1));
    std::copy(name.begin(), name.end(), table.names[entry].begin());
    skip();
    if (at == text.size()) break;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
    if (at == text.size() || text[at] < '0' || text[at] > '9') continue;
    std::uint32_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
      value = (value * 10 + static_cast<std::uint32_t>(text[at++] - '0')) & 0xFFFF;
    table.scores[entry] = negative ? (0x10000 - value) & 0xFFFF : value;
  }
  return table;
}

HighScoreTable load(std::string_view bytes) {
  HighScoreTable table{};
  parseHighScores(bytes, table);
  return table;
}

std::string contentsOf(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t got = 0;
  for (off_t at = 0; (got = pread(fd, buffer, sizeof buffer, at)) > 0; at += got)
    bytes.append(buffer, static_cast<std::size_t>(got));
  return bytes;
}

// The file a rewrite in place of `after` over `before` leaves when stopped after step 1,
// through a file in memory.
std::string stoppedRewrite(std::string_view before, std::string_view after) {
  const int fd = memfd_create("velmora-fuzz", MFD_CLOEXEC);
  require(fd >= 0);
  require(pwrite(fd, before.data(), before.size(), 0) == static_cast<ssize_t>(before.size()));
  stopRewritesInPlaceForTesting(0);
  const InPlaceResult result = rewriteInPlace(fd, after, std::size_t{1} << 30);
  stopRewritesInPlaceForTesting(-1);
  require(result.outcome == InPlaceOutcome::NewKept);
  std::string bytes = contentsOf(fd);
  close(fd);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::asText(data, size);
  const HighScoreTable loaded = load(bytes);
  // A NUL byte is in no plain file; such bytes only have to load without harm.
  if (bytes.find('\0') != std::string_view::npos) return 0;
  require(loaded == plainRead(bytes));

  // The table the rewrite puts over it: the loaded one with its blocks swapped.
  HighScoreTable next{};
  for (int i = 0; i < HighScoreEntries; ++i) {
    next.names[i] = loaded.names[(i + TopTenPlaces) % HighScoreEntries];
    next.scores[i] = loaded.scores[(i + TopTenPlaces) % HighScoreEntries] ^ 1;
  }
  const std::string after = formatHighScores(next);
  const std::string stopped = stoppedRewrite(bytes, after);
  require(stopped.substr(0, bytes.size()) == bytes);
  require(load(stopped) == next);
  // Cut anywhere while step 1 wrote it (every byte up to the copy's first line, then every
  // line end of the copy): the old table, exactly.
  const std::size_t copyLine = stopped.find("\r\n", stopped.find('\0')) + 2;
  for (std::size_t end = bytes.size(); end < stopped.size(); ++end) {
    if (end > copyLine && stopped[end - 1] != '\n') continue;
    require(load(std::string_view(stopped).substr(0, end)) == loaded);
  }
  // Step 2 stopped after any line of the front: the new table, from the copy.
  std::string torn = stopped;
  for (std::size_t at = 0; at < after.size(); ++at) {
    torn[at] = after[at];
    if (after[at] == '\n') require(load(torn) == next);
  }
  return 0;
}

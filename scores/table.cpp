// The table's rules: which block a level uses, what beats an entry, and where it goes.
#include <algorithm>
#include <cstring>

#include "base/level.h"
#include "base/utf8.h"
#include "scores/high_scores.h"

namespace velmora {

namespace {

// A game score is sign-extended to 32 bits and compared unsigned, on purpose: a negative
// score ranks above every stored one.
std::uint32_t widen(std::int16_t score) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(score));
}

// Strictly greater, so a tie does not beat the entry: against a stored 1, a score of 1 fails and 2
// passes, while -1 widens to 4294967295 and passes.
bool beats(std::int16_t score, std::uint32_t entry) {
  return widen(score) > entry;
}

// The view stops before the first NUL, or spans the whole array when there is none. It points into
// the array and must not outlive it.
template <std::size_t N>
std::string_view text(const std::array<char, N>& bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), '\0');
  return {bytes.data(), static_cast<std::size_t>(end - bytes.begin())};
}

}  // namespace

int blockStart(std::int16_t level) {
  return level == LevelBeginner ? 0 : TopTenPlaces;
}

// Undoes the widening: 4294967295 shows as -1, and so does 65535, which the file reader makes of
// "-1".
std::int16_t shownScore(std::uint32_t tableScore) {
  return static_cast<std::int16_t>(tableScore & 0xFFFF);
}

HighScoreTable defaultHighScores() {
  HighScoreTable table{};
  for (int i = 0; i < HighScoreEntries; ++i) {
    table.scores[i] = 1;
    // Four bytes take in the terminator.
    std::memcpy(table.names[i].data(), "new", 4);
  }
  return table;
}

bool qualifiesForTopTen(const HighScores& highScores, std::int16_t score, std::int16_t level) {
  return beats(score, highScores.table.scores[blockStart(level) + TopTenPlaces - 1]);
}

bool insertIntoTable(HighScoreTable& table, std::int16_t score, std::int16_t level,
                     const PlayerName& name) {
  const int b = blockStart(level);
  // This also bounds the search below: the score beats entry b + 9, so the loop stops there at the
  // latest.
  if (!beats(score, table.scores[b + 9])) return false;
  int place = b;
  // Below every entry equal to it.
  while (!beats(score, table.scores[place]))
    ++place;
  // Runs from the bottom up so that each entry is copied before it is overwritten. For place b +
  // 3, entries 3 to 8 move to 4 to 9 and the old last one drops out.
  for (int i = b + TopTenPlaces - 1; i > place; --i) {
    table.scores[i] = table.scores[i - 1];
    table.names[i] = table.names[i - 1];
  }
  table.scores[place] = widen(score);
  // Clearing first keeps the tail of a longer old name out of the slot.
  table.names[place].fill(0);
  const std::string_view typed = text(name);
  std::memcpy(table.names[place].data(), typed.data(),
              std::min<std::size_t>(typed.size(), PlayerNameSize - 1));
  return true;
}

void insertHighScore(HighScores& highScores, std::int16_t score, std::int16_t level) {
  if (!insertIntoTable(highScores.table, score, level, highScores.playerName)) return;
  if (highScores.path.empty()) return;
  // Queued before the save, because saveHighScores replays this list into the table it reads from
  // the file. A failed save leaves the entry here for the next one.
  highScores.unsaved.push_back({score, level, highScores.playerName});
  if (!highScores.saveOnInsert) return;
  highScores.saveError.clear();
  if (!saveHighScores(highScores, &highScores.saveError) && highScores.saveError.empty())
    highScores.saveError = "cannot save " + highScores.path.string();
}

void setPlayerName(HighScores& highScores, std::string_view name) {
  // Never cut a UTF-8 sequence in half.
  const std::size_t length = utf8PrefixLength(name, PlayerNameMaxLength);
  // At most 14 of the 16 bytes are filled below, so the name stays terminated.
  highScores.playerName.fill(0);
  std::memcpy(highScores.playerName.data(), name.data(), length);
}

std::string playerNameText(const HighScores& highScores) {
  return std::string(text(highScores.playerName));
}

std::string entryName(const HighScoreTable& table, int entry) {
  return std::string(text(table.names[entry]));
}

}  // namespace velmora

// The top-ten table of each level and its data file "velmora.dat".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One block of ten places per level (base/level.h): the Beginner block is the first.
// The file's name, wherever a front end keeps it.
inline constexpr const char* ScoresFileName = "velmora.dat";
// A file this program writes is a few kilobytes at most; reading stops after this much,
// so a huge or endless file cannot exhaust memory.
inline constexpr std::size_t MaxScoresFileBytes = std::size_t{1} << 20;

inline constexpr int TopTenPlaces = 10;
inline constexpr int HighScoreEntries = 2 * TopTenPlaces;
inline constexpr int HighScoreNameSize = 64;
inline constexpr int PlayerNameSize = 16;
inline constexpr int PlayerNameMaxLength = 14;

// Entries 0..9 are the Beginner block, 10..19 the Expert block, each highest first.
struct HighScoreTable {
  std::array<std::uint32_t, HighScoreEntries> scores{};
  std::array<std::array<char, HighScoreNameSize>, HighScoreEntries> names{};
  friend bool operator==(const HighScoreTable&, const HighScoreTable&) = default;
};

using PlayerName = std::array<char, PlayerNameSize>;

// One entry put into the table, kept until a save has carried it into the file.
struct HighScoreInsertion {
  std::int16_t score = 0;
  std::int16_t level = 0;
  PlayerName name{};
};

class HighScores {
 public:
  HighScoreTable table{};
  PlayerName playerName{};
  // The data file; empty means the table lives in memory only.
  std::filesystem::path path;
  // Cleared when the file exists but could not be read: a save would lose its scores.
  bool saveAllowed = true;
  // Why the file could not be read at start ("not a regular file", "Permission denied",
  // "File name too long", "Too many levels of symbolic links", "Input/output error" ...);
  // empty when it was read or did not exist.
  std::string loadError;
  // How long a save waits for another copy's lock before it gives up for now.
  int lockPatienceMilliseconds = 5000;
  // The outcome of the latest save insertHighScore made: empty when it reached the file,
  // otherwise a message naming the file and the reason; `lockBusy` when only another
  // copy's lock stood in the way, so that a later try may well succeed.
  std::string saveError;
  bool lockBusy = false;
  // When false, insertHighScore leaves the saving to a later saveHighScores (the replay
  // tool saves once, after its outputs).
  bool saveOnInsert = true;
  // The entries inserted since the last save that reached the file.
  std::vector<HighScoreInsertion> unsaved;
  // The last save's new table reads from the file but is not finished: a rewrite in place
  // stopped behind the old table, or a replacement whose directory did not sync. The next
  // save finishes it, and saveBeforeExit-style last saves are owed one.
  bool unfinished = false;
  // Where entries that never reached the file are kept when the program ends (in the
  // player's own data directory; see kept_entries.h); empty when nowhere.
  std::filesystem::path keptFile;
  // Some of `unsaved` came from keptFile, which is cleared once a save carries them.
  bool keptEntriesPending = false;
};

// Fills the table from `path`, or with the default contents ("new", 1) when there is
// no such file. A file that exists but cannot be read leaves the table empty and clears
// saveAllowed; so does anything that is not a regular file (a FIFO, a device), which is
// never opened, so the load never blocks, a file larger than MaxScoresFileBytes, and a
// symbolic link another user may have put there (see FileTarget::refusedLink); loadError
// says why. An empty path gives the defaults and saves nothing.
void loadHighScores(HighScores& highScores, const std::filesystem::path& path);
bool qualifiesForTopTen(const HighScores& highScores, std::int16_t score, std::int16_t level);
// Enters `score` under the player name into the level's block and saves the file,
// setting saveError and lockBusy. A score that does not qualify changes nothing.
void insertHighScore(HighScores& highScores, std::int16_t score, std::int16_t level);
// Saves the table under a lock that every copy of the program takes: the file is read
// again, the unsaved entries are inserted into what it holds now (so another copy's new
// entries are kept), and the result is written and becomes the table in memory. When the
// file cannot be read at that moment, or no entry is unsaved, the table in memory is
// written. The file is replaced atomically, links followed and its mode, owner and
// extended attributes kept, or rewritten in place where a replacement would lose one of
// them (see PendingFile), and only where it is a regular file or absent; missing
// directories are made. Nothing is read, merged or written without the lock: when
// another copy holds it longer than lockPatienceMilliseconds the save gives up and sets
// lockBusy. False with `error` set when the save did not finish: then the file reads as
// the old table and the table in memory keeps its entries, to be carried by the next save;
// or (with `unfinished` set) it reads as the new table in a form that only this program
// reads so (see in_place_rewrite.h), or that may not survive a power cut, and the next
// save finishes it. A save that returns true has left the plain 20-line file.
bool saveHighScores(HighScores& highScores, std::string* error = nullptr);

// The text of the data file and its reader, for the loader and for tests.
std::string formatHighScores(const HighScoreTable& table);
// Reads a file's bytes over `table`; entries the text does not reach stay as they were.
// A file left in the middle of a rewrite in place reads as its newest whole table.
void parseHighScores(std::string_view text, HighScoreTable& table);
HighScoreTable defaultHighScores();

// The name as the dialog stores it: at most 14 bytes.
void setPlayerName(HighScores& highScores, std::string_view name);
std::string playerNameText(const HighScores& highScores);
std::string entryName(const HighScoreTable& table, int entry);

int blockStart(std::int16_t level);
// Puts `score` under `name` into the level's block of `table`; false when it does not
// beat the block's last entry, and then nothing changes.
bool insertIntoTable(HighScoreTable& table, std::int16_t score, std::int16_t level,
                     const PlayerName& name);

// A table score as the program shows and writes it: its low 16 bits as a signed number,
// on purpose, since the game's own scores are 16-bit.
std::int16_t shownScore(std::uint32_t tableScore);

}  // namespace velmora

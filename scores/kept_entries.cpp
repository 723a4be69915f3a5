// The file of entries kept for a later start, read and changed under its own lock.
#include "scores/kept_entries.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/file_lock.h"
#include "base/file_read.h"
#include "base/hex.h"
#include "base/safe_file_write.h"

namespace velmora {

namespace {

// Far more than a player's own unsaved entries ever come to.
constexpr std::size_t MaxKeptBytes = std::size_t{1} << 20;
// Only the player's own copies take it, so a short wait is all that is ever needed.
constexpr int KeptLockPatienceMilliseconds = 2000;

struct KeptEntry {
  std::string scoresFile;
  HighScoreInsertion entry;
};

void appendHex(std::string& out, std::string_view bytes) {
  if (bytes.empty()) out += '-';
  for (const char c : bytes) {
    out += lowerHexDigit(static_cast<unsigned char>(c) >> 4);
    out += lowerHexDigit(static_cast<unsigned char>(c));
  }
}

bool readHex(std::string_view digits, std::string& bytes) {
  bytes.clear();
  if (digits == "-") return true;
  if (digits.empty() || digits.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = hexValue(static_cast<unsigned char>(digits[i]));
    const int low = hexValue(static_cast<unsigned char>(digits[i + 1]));
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

template <typename Number>
bool readNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// The fields of one line; a line that does not read whole is left out.
bool readLine(std::string_view line, KeptEntry& kept) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t blank = line.find(' ');
    fields.push_back(line.substr(0, blank));
    line = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
  }
  std::string name;
  if (fields.size() != 4 || !readHex(fields[0], kept.scoresFile) ||
      !readNumber(fields[1], kept.entry.level) || !readNumber(fields[2], kept.entry.score) ||
      !readHex(fields[3], name) || name.size() > PlayerNameMaxLength)
    return false;
  kept.entry.name = {};
  std::copy(name.begin(), name.end(), kept.entry.name.begin());
  return true;
}

// The entries of the kept file; `result` (when given) tells whether it was read.
std::vector<KeptEntry> readKept(const std::filesystem::path& file, FileReadResult* result = nullptr,
                                int* failure = nullptr) {
  std::string bytes;
  std::vector<KeptEntry> entries;
  const FileReadResult read = readRegularFile(file, MaxKeptBytes, bytes, failure);
  if (result != nullptr) *result = read;
  if (read != FileReadResult::Read) return entries;
  std::string_view text = bytes;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    KeptEntry kept;
    if (readLine(text.substr(0, end), kept)) entries.push_back(kept);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return entries;
}

std::string formatKept(const std::vector<KeptEntry>& entries) {
  std::string out;
  for (const KeptEntry& kept : entries) {
    appendHex(out, kept.scoresFile);
    out += ' ' + std::to_string(kept.entry.level) + ' ' + std::to_string(kept.entry.score) + ' ';
    const auto end = std::find(kept.entry.name.begin(), kept.entry.name.end(), '\0');
    appendHex(out,
              {kept.entry.name.data(), static_cast<std::size_t>(end - kept.entry.name.begin())});
    out += '\n';
  }
  return out;
}

// What the kept file names a scores file by: its absolute path, since the program finds
// "velmora.dat" in whatever directory it starts from, and an entry kept for the file of
// one directory belongs to no other directory's.
std::string keyOf(const std::filesystem::path& scoresFile) {
  std::error_code failure;
  const std::filesystem::path absolute = std::filesystem::absolute(scoresFile, failure);
  return (failure ? scoresFile : absolute.lexically_normal()).string();
}

// Replaces the entries kept for `scoresFile` with `entries`, under the kept file's lock.
bool replaceKept(const std::filesystem::path& file, const std::string& scoresFile,
                 const std::vector<HighScoreInsertion>& entries, std::string& error) {
  std::error_code ignored;  // when it fails, the lock or the write says why
  std::filesystem::create_directories(file.parent_path(), ignored);
  FileUpdateLock lock;
  switch (lock.lock(file, KeptLockPatienceMilliseconds)) {
    case LockOutcome::Held:
    case LockOutcome::Unsupported:
      break;
    case LockOutcome::Busy:
      error = "another copy of the game holds the lock on " + file.string();
      return false;
    case LockOutcome::Failed:
      error = "cannot lock " + file.string() + ": " + lock.problem();
      return false;
  }
  FileReadResult read = FileReadResult::Missing;
  int failure = 0;
  std::vector<KeptEntry> kept = readKept(file, &read, &failure);
  if (read != FileReadResult::Read && read != FileReadResult::Missing) {
    // Writing it anew would drop the entries it keeps for other scores files.
    error = "cannot read " + file.string() + ": " +
            (read == FileReadResult::TooLarge
                 ? "larger than " + std::to_string(MaxKeptBytes >> 20) + " MiB"
             : read == FileReadResult::NotRegular ? "not a regular file"
                                                  : std::strerror(failure)) +
            "; it was left as it is";
    return false;
  }
  kept.erase(std::remove_if(kept.begin(), kept.end(),
                            [&](const KeptEntry& k) { return k.scoresFile == scoresFile; }),
             kept.end());
  for (const HighScoreInsertion& entry : entries)
    kept.push_back({scoresFile, entry});
  if (kept.empty()) {
    if (std::filesystem::remove(file, ignored) || !std::filesystem::exists(file, ignored))
      return true;
    error = "cannot remove " + file.string() + ": " + ignored.message();
    return false;
  }
  FileWriteOptions options;
  options.makeDirectories = true;
  return writeFileSafely(file, formatKept(kept), options, error);
}

}  // namespace

bool keepUnsavedEntries(const HighScores& highScores, std::string& error) {
  if (highScores.keptFile.empty()) {
    error = "there is no data directory of this player's to keep it in";
    return false;
  }
  return replaceKept(highScores.keptFile, keyOf(highScores.path), highScores.unsaved, error);
}

void takeKeptEntries(HighScores& highScores) {
  if (highScores.keptFile.empty() || highScores.path.empty()) return;
  const std::string scoresFile = keyOf(highScores.path);
  for (const KeptEntry& kept : readKept(highScores.keptFile)) {
    if (kept.scoresFile != scoresFile) continue;
    highScores.keptEntriesPending = true;
    insertIntoTable(highScores.table, kept.entry.score, kept.entry.level, kept.entry.name);
    highScores.unsaved.push_back(kept.entry);
  }
}

bool forgetKeptEntries(const HighScores& highScores, std::string& error) {
  if (highScores.keptFile.empty()) return true;
  return replaceKept(highScores.keptFile, keyOf(highScores.path), {}, error);
}

}  // namespace velmora

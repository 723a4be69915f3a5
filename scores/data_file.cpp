// Reading and writing "velmora.dat": 20 lines "name score", Beginner block first.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "base/file_lock.h"
#include "base/file_read.h"
#include "base/file_target.h"
#include "base/hex.h"
#include "base/in_place_rewrite.h"
#include "base/safe_file_write.h"
#include "base/utf8.h"
#include "scores/high_scores.h"
#include "scores/kept_entries.h"

namespace velmora {

namespace {

bool isSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Names are escaped so that every name reads back into its own place: a byte that is
// white space, a control byte, DEL or '%' is written as '%' and two upper-case hex
// digits, and the empty name as the word "%00" (a name never holds NUL). Every other
// byte is written as it is, so UTF-8 and old code-page names stay readable and plain
// names, and so every file written without escapes, are unchanged by this. The reader
// takes hex digits of either case, keeps a '%' without two hex digits after it as it
// is, and ends the name at a decoded "%00". The one plain name this reads differently
// is one holding '%' and two hex digits, which no plain file had reason to hold.
bool needsEscape(unsigned char c) {
  return c <= 0x20 || c == 0x7F || c == '%';
}

void appendName(std::string& out, std::string_view name) {
  if (name.empty()) {
    out += "%00";
    return;
  }
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (needsEscape(c)) {
      out += '%';
      out += upperHexDigit(c >> 4);
      out += upperHexDigit(c);
    } else {
      out += ch;
    }
  }
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void skipSpace() {
    while (pos_ < text_.size() && isSpace(static_cast<unsigned char>(text_[pos_])))
      ++pos_;
  }
  bool atEnd() const { return pos_ >= text_.size(); }

  // One word, decoded; at most 63 bytes are kept, cut between characters where they are
  // UTF-8, and the rest of the word is skipped.
  bool readName(std::array<char, HighScoreNameSize>& slot) {
    skipSpace();
    if (atEnd()) return false;
    // A few bytes past the slot's room show whether a UTF-8 character crosses its end.
    std::array<char, HighScoreNameSize + 3> name{};
    std::size_t length = 0;
    // A NUL byte, raw or decoded, ends the name as it ended the C string; the rest of
    // the word is skipped so that no hidden bytes stay behind the NUL in the slot.
    bool ended = false;
    while (!atEnd() && !isSpace(static_cast<unsigned char>(text_[pos_]))) {
      auto c = static_cast<unsigned char>(text_[pos_++]);
      if (c == '%' && pos_ + 1 < text_.size()) {
        const int high = hexValue(static_cast<unsigned char>(text_[pos_]));
        const int low = hexValue(static_cast<unsigned char>(text_[pos_ + 1]));
        if (high >= 0 && low >= 0) {
          c = static_cast<unsigned char>(high * 16 + low);
          pos_ += 2;
        }
      }
      if (c == 0) ended = true;
      if (!ended && length < name.size()) name[length++] = static_cast<char>(c);
    }
    const std::size_t kept = utf8PrefixLength({name.data(), length}, HighScoreNameSize - 1);
    slot.fill(0);
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(kept), slot.begin());
    return true;
  }

  // An optional sign and decimal digits, kept modulo 65536. Without a digit the sign is
  // consumed and the text stays for the next name, on purpose: old files read the same.
  bool readScore(std::uint32_t& score) {
    skipSpace();
    if (atEnd()) return false;
    bool negative = false;
    if (text_[pos_] == '+' || text_[pos_] == '-') {
      negative = text_[pos_] == '-';
      ++pos_;
    }
    if (atEnd() || text_[pos_] < '0' || text_[pos_] > '9') return false;
    std::uint32_t value = 0;
    while (!atEnd() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = (value * 10 + static_cast<std::uint32_t>(text_[pos_] - '0')) & 0xFFFF;
      ++pos_;
    }
    score = negative ? ((0x10000 - value) & 0xFFFF) : value;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string formatHighScores(const HighScoreTable& table) {
  std::string out;
  out.reserve(HighScoreEntries * 32);
  for (int i = 0; i < HighScoreEntries; ++i) {
    appendName(out, entryName(table, i));
    out += ' ';
    out += std::to_string(shownScore(table.scores[i]));
    out += "\r\n";
  }
  return out;
}

void parseHighScores(std::string_view text, HighScoreTable& table) {
  Reader reader(newestWholeContents(text));
  for (int i = 0; i < HighScoreEntries; ++i) {
    if (!reader.readName(table.names[i])) return;
    if (!reader.readScore(table.scores[i])) continue;
  }
}

namespace {

// Why a read that did not give the file's bytes failed; empty when the file is missing.
std::string readProblem(FileReadResult result, int failure) {
  switch (result) {
    case FileReadResult::Missing:
    case FileReadResult::Read:
      return {};
    case FileReadResult::NotRegular:
      return "not a regular file";
    case FileReadResult::Unreadable:
      return std::strerror(failure);
    case FileReadResult::TooLarge:
      return "larger than " + std::to_string(MaxScoresFileBytes >> 20) +
             " MiB, more than this game reads";
  }
  return {};
}

}  // namespace

void loadHighScores(HighScores& highScores, const std::filesystem::path& path) {
  highScores.path = path;
  highScores.saveAllowed = true;
  highScores.loadError.clear();
  highScores.unsaved.clear();
  highScores.unfinished = false;
  highScores.keptEntriesPending = false;
  if (path.empty()) {
    highScores.table = defaultHighScores();
    return;
  }
  if (const FileTarget target = findFileTarget(path); !target.refusedLink.empty()) {
    highScores.table = HighScoreTable{};
    highScores.saveAllowed = false;
    highScores.loadError = targetProblem(target);
    return;
  }
  std::string bytes;
  int failure = 0;
  const FileReadResult result = readRegularFile(path, MaxScoresFileBytes, bytes, &failure);
  switch (result) {
    case FileReadResult::Missing:
      highScores.table = defaultHighScores();
      return;
    case FileReadResult::NotRegular:
    case FileReadResult::Unreadable:
    case FileReadResult::TooLarge:
      // Keep the start-up contents and never save over a file we could not read.
      highScores.table = HighScoreTable{};
      highScores.saveAllowed = false;
      highScores.loadError = readProblem(result, failure);
      return;
    case FileReadResult::Read:
      highScores.table = HighScoreTable{};
      parseHighScores(bytes, highScores.table);
      return;
  }
}

bool saveHighScores(HighScores& highScores, std::string* error) {
  std::string message;
  std::string& reason = error != nullptr ? *error : message;
  highScores.lockBusy = false;
  const std::string name = highScores.path.string();
  if (highScores.path.empty()) {
    reason = "the high scores are kept in memory only";
    return false;
  }
  if (!highScores.saveAllowed) {
    reason = "not saving over " + name + ", which could not be read at start: " +
             (highScores.loadError.empty() ? "unreadable" : highScores.loadError);
    return false;
  }
  // The directory a first save makes has to be there to be locked.
  const std::filesystem::path directory = highScores.path.parent_path();
  std::error_code ignored;  // when it fails, the lock or the write says why
  if (!directory.empty()) std::filesystem::create_directories(directory, ignored);
  FileUpdateLock lock;
  switch (lock.lock(highScores.path, highScores.lockPatienceMilliseconds)) {
    case LockOutcome::Held:
    case LockOutcome::Unsupported:  // a file system without locks: the last save wins
      break;
    case LockOutcome::Busy: {
      highScores.lockBusy = true;
      // Most likely another copy of the game in the middle of a save, but it may be any
      // program that may open the file locked: the lock file, or where there is none (a
      // directory that takes no new file) the scores file itself.
      const std::string locked = lock.lockedFile().string();
      reason = "another process holds the lock on " + name +
               (locked == name ? "" : " (" + locked + ")") + "; it was left as it is";
      return false;
    }
    case LockOutcome::Failed:
      reason = "cannot lock " + name + ": " + lock.problem();
      return false;
  }
  HighScoreTable merged = highScores.table;
  if (!highScores.unsaved.empty() || highScores.unfinished) {
    std::string bytes;
    int failure = 0;
    const FileReadResult result =
        readRegularFile(highScores.path, MaxScoresFileBytes, bytes, &failure);
    if (result == FileReadResult::Read) {
      merged = HighScoreTable{};
      parseHighScores(bytes, merged);
      for (const HighScoreInsertion& entry : highScores.unsaved)
        insertIntoTable(merged, entry.score, entry.level, entry.name);
    } else if (result != FileReadResult::Missing) {
      // Writing the table in memory would drop what another copy saved there.
      reason =
          "not saving over " + name + ", which cannot be read now: " + readProblem(result, failure);
      return false;
    }
  }
  FileWriteOptions options;
  options.makeDirectories = true;
  options.inPlaceWhenNotReplaceable = true;
  options.inPlaceSizeLimit = MaxScoresFileBytes;
  bool reached = false;
  const bool written =
      writeFileSafely(highScores.path, formatHighScores(merged), options, reason, &reached);
  if (!written && !reached) return false;
  // The file reads as the merged table now, whole or not yet finished.
  highScores.table = merged;
  highScores.unsaved.clear();
  highScores.unfinished = !written;
  if (highScores.keptEntriesPending) {
    std::string kept;
    if (forgetKeptEntries(highScores, kept)) {
      highScores.keptEntriesPending = false;
    } else if (written) {
      reason = "the high score reached " + name + ", but " + kept +
               "; it may be offered to the table again at the next start";
      return false;
    }
  }
  return written;
}

}  // namespace velmora

// Reading and writing "velmora.dat": 20 lines "name score", Beginner block first.
#include <algorithm>
#include <string>

#include "base/file_lock.h"
#include "base/file_read.h"
#include "base/hex.h"
#include "base/safe_file_write.h"
#include "base/utf8.h"
#include "scores/high_scores.h"

namespace velmora {

namespace {

// A file this program writes is a few kilobytes at most; reading stops after this much,
// so a huge or endless file cannot exhaust memory.
constexpr std::size_t MaxFileBytes = 1 << 20;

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
  Reader reader(text);
  for (int i = 0; i < HighScoreEntries; ++i) {
    if (!reader.readName(table.names[i])) return;
    if (!reader.readScore(table.scores[i])) continue;
  }
}

void loadHighScores(HighScores& highScores, const std::filesystem::path& path) {
  highScores.path = path;
  highScores.saveAllowed = true;
  highScores.unsaved.clear();
  if (path.empty()) {
    highScores.table = defaultHighScores();
    return;
  }
  std::string bytes;
  switch (readRegularFile(path, MaxFileBytes, bytes)) {
    case FileReadResult::Missing:
      highScores.table = defaultHighScores();
      return;
    case FileReadResult::NotRegular:
    case FileReadResult::Unreadable:
      // Keep the start-up contents and never save over a file we could not read.
      highScores.table = HighScoreTable{};
      highScores.saveAllowed = false;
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
  if (highScores.path.empty()) {
    reason = "the high scores are kept in memory only";
    return false;
  }
  if (!highScores.saveAllowed) {
    reason = "not saving over " + highScores.path.string() +
             ": it was no regular file that could be read at start";
    return false;
  }
  // Without the lock (a file system that has none) the last save wins.
  FileUpdateLock lock;
  lock.lock(highScores.path);
  HighScoreTable merged = highScores.table;
  std::string bytes;
  if (!highScores.unsaved.empty() &&
      readRegularFile(highScores.path, MaxFileBytes, bytes) == FileReadResult::Read) {
    merged = HighScoreTable{};
    parseHighScores(bytes, merged);
    for (const HighScoreInsertion& entry : highScores.unsaved)
      insertIntoTable(merged, entry.score, entry.level, entry.name);
  }
  FileWriteOptions options;
  options.makeDirectories = true;
  options.inPlaceWhenDirectoryRefuses = true;
  if (!writeFileSafely(highScores.path, formatHighScores(merged), options, reason)) return false;
  highScores.table = merged;
  highScores.unsaved.clear();
  return true;
}

}  // namespace velmora

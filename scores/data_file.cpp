// Reading and writing "velmora.dat": 20 lines "name score", Beginner block first.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#include "scores/high_scores.h"
#include "scores/save_testing.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

// A file this program writes is a few kilobytes at most; reading stops after this much,
// so a huge or endless file cannot exhaust memory.
constexpr std::size_t MaxFileBytes = 1 << 20;

TemporaryNamer temporaryNamer = nullptr;

bool isSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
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
  static constexpr char digits[] = "0123456789ABCDEF";
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (needsEscape(c)) {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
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

  // One word, decoded; at most 63 bytes are kept and the rest of the word is skipped.
  bool readName(std::array<char, HighScoreNameSize>& slot) {
    skipSpace();
    if (atEnd()) return false;
    std::array<char, HighScoreNameSize> name{};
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
      if (!ended && length < HighScoreNameSize - 1) name[length++] = static_cast<char>(c);
    }
    slot = name;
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

enum class FileState { Missing, Unreadable, Read };

FileState readFile(const std::filesystem::path& path, std::string& bytes) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return FileState::Missing;
  if (error || std::filesystem::is_directory(status)) return FileState::Unreadable;
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileState::Unreadable;
  bytes.resize(MaxFileBytes);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return FileState::Unreadable;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return FileState::Read;
}

bool syncToDisk(std::FILE* file) {
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return fsync(fileno(file)) == 0;
#endif
}

void syncDirectory([[maybe_unused]] const std::filesystem::path& directory) {
#ifndef _WIN32
  const int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
#endif
}

// A random name, so another user sharing the directory cannot guess it in advance.
std::filesystem::path temporaryName(const std::filesystem::path& path) {
  if (temporaryNamer != nullptr) return temporaryNamer(path);
  static std::mt19937_64 generator{std::random_device{}()};
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%016llx.tmp",
                static_cast<unsigned long long>(generator()));
  std::filesystem::path name = path;
  name += suffix;
  return name;
}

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
  if (path.empty()) {
    highScores.table = defaultHighScores();
    return;
  }
  std::string bytes;
  switch (readFile(path, bytes)) {
    case FileState::Missing:
      highScores.table = defaultHighScores();
      return;
    case FileState::Unreadable:
      // Keep the start-up contents and never save over a file we could not read.
      highScores.table = HighScoreTable{};
      highScores.saveAllowed = false;
      return;
    case FileState::Read:
      highScores.table = HighScoreTable{};
      parseHighScores(bytes, highScores.table);
      return;
  }
}

void setTemporaryNamerForTesting(TemporaryNamer namer) {
  temporaryNamer = namer;
}

bool saveHighScores(const HighScores& highScores) {
  if (highScores.path.empty() || !highScores.saveAllowed) return false;
  const std::string text = formatHighScores(highScores.table);
  // The per-user data directory may not exist before the first save; when it cannot be
  // made, creating the file below fails.
  const std::filesystem::path directory = highScores.path.parent_path();
  std::error_code error;
  if (!directory.empty()) std::filesystem::create_directories(directory, error);
  error.clear();
  const std::filesystem::path temporary = temporaryName(highScores.path);
  // "x": created exclusively, so an existing file or symlink of that name is never used.
  std::FILE* file = std::fopen(temporary.string().c_str(), "wbx");
  if (file == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = std::fflush(file) == 0 && ok;
  ok = syncToDisk(file) && ok;
  ok = std::fclose(file) == 0 && ok;
  if (ok) std::filesystem::rename(temporary, highScores.path, error);
  if (!ok || error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  syncDirectory(directory);
  return true;
}

}  // namespace velmora

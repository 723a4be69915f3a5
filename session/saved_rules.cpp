// The rules' state as a short text: see saved_rules.h.
#include "session/saved_rules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/cell.h"

namespace velmora {
namespace {

// Packs the rules' state into bytes and writes them as base64 text, and reads such text back. The
// bytes are a magic, a version, the fields in a fixed order with the low byte first, and a CRC-32
// of everything before it. Decoding checks length, header and checksum before Reader takes out a
// field, then tests the values against the rules, and gives nothing when a check fails. The
// writing order, the reading order and FieldBytes must change together.
constexpr std::array<char, 2> Magic{'V', 'R'};

// The common reflected CRC-32, worked out bit by bit without a table. The count lets the decoder
// leave out the stored checksum at the end.
std::uint32_t crc32(const std::vector<std::uint8_t>& bytes, std::size_t count) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k)
      crc = (crc & 1u) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

constexpr std::string_view Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // One or two bytes may remain for the last group; the absent ones count as zero and their
    // letters become '='. The single byte 0x56 gives "Vg==".
    const std::size_t left = bytes.size() - i;
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0u) |
                                (left > 2 ? std::uint32_t{bytes[i + 2]} : 0u);
    text += Alphabet[(group >> 18) & 63];
    text += Alphabet[(group >> 12) & 63];
    text += left > 1 ? Alphabet[(group >> 6) & 63] : '=';
    text += left > 2 ? Alphabet[group & 63] : '=';
  }
  return text;
}

// The inverse of toBase64. Empty text gives an empty list, not a failure; decodeRulesState then
// refuses it by its length.
std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    int padding = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Padding only at the very end, and at most two.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++padding;
        // Padding still shifts in six zero bits, so that the real bytes stay at the top of the
        // 24-bit group: "Vg==" has 0x56 in bits 16 to 23.
        group <<= 6;
        continue;
      }
      const std::size_t value = Alphabet.find(c);
      // The padding test refuses a letter after '=', as in "Vg=A".
      if (value == std::string_view::npos || padding > 0) return std::nullopt;
      group = (group << 6) | static_cast<std::uint32_t>(value);
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
  }
  return bytes;
}

class Writer {
 public:
  // Goes through the unsigned type so that negative values split into plain bytes, low byte first
  // on every machine: -2 is stored as FE FF.
  void put16(std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    bytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
  }
  void put32(std::uint32_t value) {
    for (int k = 0; k < 4; ++k)
      bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
  }
  std::vector<std::uint8_t> bytes;
};

// Reads in the order Writer wrote. It does not check for the end, so the caller must have checked
// the length first. It keeps a reference, so the bytes must outlive it.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  std::int16_t get16() {
    const auto bits = static_cast<std::uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return static_cast<std::int16_t>(bits);
  }
  std::uint32_t get32() {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k)
      value |= std::uint32_t{bytes_[at_ + static_cast<std::size_t>(k)]} << (8 * k);
    at_ += 4;
    return value;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  // Starts past the magic and the version byte, which decodeRulesState compares itself.
  std::size_t at_ = Magic.size() + 1;
};

// Magic, version, the fields, the CRC.
constexpr std::size_t FieldBytes = BoardColumns * BoardRows * (2 + 2 + 2 * 5) + 2 + 2 + 3 * 2 +
                                   9 * 2 + BoardColumns * BoardRows * 2 + 2 + 4;
// Each board cell takes 16 bytes, 14 for the cell and 2 for its loop mark. The other fields take
// 34, and header and checksum 7, so the total is 16 times the cells plus 41.
constexpr std::size_t SavedBytes = Magic.size() + 1 + FieldBytes + 4;

bool inRange(std::int16_t value, int low, int high) {
  return value >= low && value <= high;
}

// A cell as the rules leave it: the empty template, or a catalogue tile turned 0 to 3
// quarter turns. The selected look is only ever drawn; the board keeps the tile.
bool madeByTheRules(const Cell& cell) {
  if (cell == TileCatalogue[0]) return true;
  for (std::size_t kind = 1; kind < TileCatalogue.size(); ++kind) {
    // A copy, since turnTile changes the shape in place. It is compared before each turn, so the
    // unturned tile is tried first.
    Cell shape = TileCatalogue[kind];
    for (int turn = 0; turn < 4; ++turn, turnTile(shape)) {
      if (cell == shape) return true;
    }
  }
  return false;
}

// A matching checksum shows only that the bytes are unchanged, so the values are tested here as
// well.
bool plausible(const RulesState& state) {
  for (const auto& column : state.board) {
    for (const Cell& cell : column) {
      if (!madeByTheRules(cell)) return false;
    }
  }
  if (state.level != LevelBeginner && state.level != LevelExpert) return false;
  const Selection& s = state.selection;
  // The ranges come before the board lookup below, which uses column and row as indices.
  if (!inRange(s.flag, 0, 1) || !inRange(s.column, 0, BoardColumns - 1) ||
      !inRange(s.row, 0, BoardRows - 1)) {
    return false;
  }
  // A selection always names a tile.
  if (s.flag == 1 && state.board[s.column][s.row].state != CellTile) return false;
  for (const auto& column : state.loopMarks) {
    for (const std::uint8_t mark : column) {
      if (mark > 1) return false;
    }
  }
  return inRange(state.spawnTurns, 0, 3);
}

}  // namespace

std::string encodeRulesState(const RulesState& state) {
  Writer out;
  out.bytes = {static_cast<std::uint8_t>(Magic[0]), static_cast<std::uint8_t>(Magic[1]),
               static_cast<std::uint8_t>(SavedRulesVersion)};
  for (const auto& column : state.board) {
    for (const Cell& cell : column) {
      out.put16(cell.state);
      out.put16(cell.pointCount);
      for (const std::int16_t point : cell.points)
        out.put16(point);
    }
  }
  out.put16(state.score);
  out.put16(state.level);
  out.put16(state.selection.flag);
  out.put16(state.selection.column);
  out.put16(state.selection.row);
  for (const std::int16_t count : state.kindCounts)
    out.put16(count);
  for (const auto& column : state.loopMarks) {
    // Marks are single bytes in memory but take 16 bits in the text, like most other fields.
    for (const std::uint8_t mark : column)
      out.put16(mark);
  }
  out.put16(state.spawnTurns);
  out.put32(state.random.state());
  // The checksum is computed before its own four bytes are appended, so it covers the magic, the
  // version and all fields.
  out.put32(crc32(out.bytes, out.bytes.size()));
  return toBase64(out.bytes);
}

std::optional<RulesState> decodeRulesState(std::string_view text) {
  const auto bytes = fromBase64(text);
  // The exact length keeps the fixed offsets below and the reads in Reader inside the bytes.
  if (!bytes || bytes->size() != SavedBytes) return std::nullopt;
  if ((*bytes)[0] != static_cast<std::uint8_t>(Magic[0]) ||
      (*bytes)[1] != static_cast<std::uint8_t>(Magic[1]) || (*bytes)[2] != SavedRulesVersion) {
    return std::nullopt;
  }
  std::uint32_t stored = 0;
  for (std::size_t k = 0; k < 4; ++k)
    stored |= std::uint32_t{(*bytes)[SavedBytes - 4 + k]} << (8 * k);
  if (stored != crc32(*bytes, SavedBytes - 4)) return std::nullopt;

  Reader in(*bytes);
  RulesState state;
  for (auto& column : state.board) {
    for (Cell& cell : column) {
      cell.state = in.get16();
      cell.pointCount = in.get16();
      for (std::int16_t& point : cell.points)
        point = in.get16();
    }
  }
  state.score = in.get16();
  state.level = in.get16();
  state.selection.flag = in.get16();
  state.selection.column = in.get16();
  state.selection.row = in.get16();
  for (std::int16_t& count : state.kindCounts)
    count = in.get16();
  for (auto& column : state.loopMarks) {
    for (std::uint8_t& mark : column) {
      const std::int16_t value = in.get16();
      // Tested before narrowing: 256 would become 0 as a byte, and plausible would then accept it.
      if (!inRange(value, 0, 1)) return std::nullopt;
      mark = static_cast<std::uint8_t>(value);
    }
  }
  state.spawnTurns = in.get16();
  // Restoring the generator's state lets the random sequence go on from where it was saved.
  state.random.restoreState(in.get32());
  if (!plausible(state)) return std::nullopt;
  return state;
}

}  // namespace velmora

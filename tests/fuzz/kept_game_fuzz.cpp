// Fuzz entry for the kept game, the text the page reads back from the browser's storage:
// whatever the text, decoding refuses it or gives a game that encodes to a text decoding
// to the same game, and that the session resumes and plays a press of.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "render/picture.h"
#include "session/kept_game.h"
#include "session/session.h"

namespace {

using velmora::fuzz::require;

// A sound kept game's rules, so that the fields after them are reached as well.
const std::string& soundRules() {
  static const std::string text = [] {
    velmora::Session session;
    session.setClock([] { return std::uint16_t{123}; });
    session.start({});
    const std::string kept = velmora::encodeKeptGame({session.game().rules(), true});
    return kept.substr(0, kept.find(';'));
  }();
  return text;
}

void check(std::string_view text, std::uint8_t press) {
  using namespace velmora;
  const std::optional<KeptGame> kept = decodeKeptGame(text);
  if (!kept) return;
  const std::string again = encodeKeptGame(*kept);
  require(decodeKeptGame(again) == kept);
  require(encodeKeptGame(*decodeKeptGame(again)) == again);

  Session session;
  session.setClock([] { return std::uint16_t{0}; });
  session.start({});
  session.resume(*kept);
  require(session.game().rules() == kept->rules);
  // One press somewhere on the picture, left or right, played from the kept state.
  const auto x = static_cast<std::int16_t>((press & 0x3F) * 5);
  const auto y = static_cast<std::int16_t>(((press >> 1) & 0x3F) * 5);
  session.press(static_cast<std::uint8_t>(press >> 7), x, y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = velmora::fuzz::asText(data, size);
  const std::uint8_t press = size > 0 ? data[0] : 0;
  check(bytes, press);
  check(soundRules() + std::string(bytes), press);
  return 0;
}

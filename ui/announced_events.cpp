// Filling in the announcement of a press or a command.
#include "ui/announced_events.h"

#include "session/commands.h"
#include "ui/press_words.h"
#include "ui/reader_texts.h"

namespace velmora {

// Passes a press or a command on to the session and puts the words for it into the update that
// comes back.
SessionUpdate pressAndAnnounce(Session& session, std::uint8_t button, std::int16_t x,
                               std::int16_t y) {
  // A copy, since the press changes the session's rules and the words come from comparing both
  // states.
  const RulesState before = session.game().rules();
  SessionUpdate update = session.press(button, x, y);
  update.announcement = describePress(before, session.game().rules(), button, x, y);
  return update;
}

SessionUpdate commandAndAnnounce(Session& session, std::uint16_t id) {
  SessionUpdate update = session.command(id);
  if (id == CMD_RESTART || id == CMD_BEGINNER || id == CMD_EXPERT)
    update.announcement = describeNewGame(session.game().level);
  return update;
}

}  // namespace velmora

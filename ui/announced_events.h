// The session's press and commands with what a screen reader says about them: the calls every
// front end makes, so that each only delivers the words in its own way.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace velmora {

// Session::press, with the press's words (describePress) as the update's announcement.
SessionUpdate pressAndAnnounce(Session& session, std::uint8_t button, std::int16_t x,
                               std::int16_t y);

// Session::command; Restart and the levels announce their new game ("New game, Expert.").
SessionUpdate commandAndAnnounce(Session& session, std::uint16_t id);

}  // namespace velmora

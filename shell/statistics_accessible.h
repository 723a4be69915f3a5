// The statistics window as assistive technology reads it: one text per tile kind.
#pragma once

#include "game/game.h"

namespace velmora {

class StatisticsWindow;

// Makes Qt's accessibility use the window's own interface, whose eight children are texts
// like "Kind 1, a step down: 3 tiles", in the order the window shows them; once.
void installStatisticsAccessibility();

// Tells assistive technology which kinds' texts changed from `before` to what the window
// shows now.
void reportStatisticsChanges(StatisticsWindow& window, const KindCounts& before);

}  // namespace velmora

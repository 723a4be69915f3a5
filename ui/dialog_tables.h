// The four dialog templates of the program and the ids of the controls the code reaches.
#pragma once

#include "scores/high_scores.h"
#include "ui/template_format.h"

namespace velmora {

inline constexpr int DialogOkId = 101;
inline constexpr int NameFieldId = 100;
inline constexpr int LevelNameId = 104;
inline constexpr int FirstPlaceNameId = 201;
inline constexpr int FirstPlaceScoreId = 211;

const DialogTemplate& aboutTemplate();
const DialogTemplate& helpTemplate();
const DialogTemplate& nameEntryTemplate();
const DialogTemplate& topTenTemplate();

}  // namespace velmora

// Text for the page's script: the menu and dialog tables as JSON.
#pragma once

#include <string>

#include "ui/dialog_units.h"
#include "ui/template_format.h"

namespace velmora {

// The menu bar from the menu table: [{text, id, help, entries:[{text,id,checkable}|null]}].
std::string menuJson();
// A dialog template with its places and sizes in pixels of `units`: {name, caption, x, y,
// width, height, controls:[{kind,id,x,y,width,height,center,defaultButton,role,text}]}.
std::string dialogJson(const DialogTemplate& dialog, const DialogBaseUnits& units);

}  // namespace velmora

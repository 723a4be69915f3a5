// Text for the page's script: the menu and dialog tables as JSON.
#pragma once

#include <string>

#include "ui/template_format.h"

namespace velmora {

// The menu bar from the menu table: [{text, id, help, entries:[{text,id,checkable}|null]}].
std::string menuJson();
// A dialog template: {name, caption, x, y, width, height, controls:[{kind,id,x,y,width,height,
// center,defaultButton,role,text}]}.
std::string dialogJson(const DialogTemplate& dialog);

}  // namespace velmora

// The menu table and the dialog templates, handed to the page's script as JSON.
#include "web/web_text.h"

#include <cstdint>

#include "base/json_string.h"
#include "ui/dialog_tables.h"
#include "ui/menu_table.h"

namespace velmora {

namespace {

// Appends one member with its comma already behind it, so key "id" and value 7 give "id":7, and
// the caller must write another member next, since JSON allows no comma before a closing brace.
// The key goes in unescaped and must need no escaping.
void appendInt(std::string& out, const char* key, int value) {
  out += '"';
  out += key;
  out += "\":";
  out += std::to_string(value);
  out += ',';
}

// Leaves a trailing comma as well, so a further member has to follow the height.
void appendBox(std::string& out, const PixelBox& box) {
  appendInt(out, "x", box.x);
  appendInt(out, "y", box.y);
  appendInt(out, "width", box.width);
  appendInt(out, "height", box.height);
}

}  // namespace

std::string menuJson() {
  std::string out = "[";
  for (const MenuBarItem& bar : MenuTable) {
    // Beyond length 1 the text holds more than the opening bracket, so an earlier item is there to
    // separate from.
    if (out.size() > 1) out += ',';
    out += "{\"text\":" + jsonString(bar.text) + ",";
    appendInt(out, "id", bar.id);
    // The std::string is needed because two C strings cannot be joined with +.
    out += std::string("\"help\":") + (bar.helpItem ? "true" : "false") + ",\"entries\":[";
    bool first = true;
    for (const MenuEntry& entry : bar.entries) {
      if (!first) out += ',';
      first = false;
      // An entry without text becomes a bare null that keeps its place in the array; its comma is
      // already written above.
      if (entry.text == nullptr) {
        out += "null";
        continue;
      }
      out += "{\"text\":" + jsonString(entry.text) + ",";
      appendInt(out, "id", entry.id);
      out += std::string("\"checkable\":") + (entry.checkable ? "true" : "false") + "}";
    }
    out += "]}";
  }
  out += "]";
  return out;
}

namespace {

// A control's role as the script names it.
const char* roleName(ControlRole role) {
  switch (role) {
    case ControlRole::Text:
      return "text";
    case ControlRole::Ok:
      return "ok";
    case ControlRole::NameField:
      return "nameField";
    case ControlRole::NameLabel:
      return "nameLabel";
    case ControlRole::LevelLabel:
      return "levelLabel";
    case ControlRole::LevelName:
      return "levelName";
    case ControlRole::PlaceRank:
      return "placeRank";
    case ControlRole::PlaceName:
      return "placeName";
    case ControlRole::PlaceScore:
      return "placeScore";
  }
  // Reached only by a value outside the cases above, which then counts as plain text.
  return "text";
}

}  // namespace

std::string dialogJson(const DialogTemplate& dialog, const DialogBaseUnits& units) {
  std::string out =
      "{\"name\":" + jsonString(dialog.name) + ",\"caption\":" + jsonString(dialog.caption) + ",";
  // The box's trailing comma is what separates it from "controls".
  appendBox(out, units.toPixels(dialog.x, dialog.y, dialog.width, dialog.height));
  out += "\"controls\":[";
  bool first = true;
  for (const ControlTemplate& c : dialog.controls) {
    if (!first) out += ',';
    first = false;
    // Any class other than Static or Edit is reported as a button.
    const char* kind = c.kind == ControlClass::Static ? "static"
                       : c.kind == ControlClass::Edit ? "edit"
                                                      : "button";
    out += std::string("{\"kind\":\"") + kind + "\",";
    appendInt(out, "id", c.id);
    appendBox(out, units.toPixels(c.x, c.y, c.width, c.height));
    out += std::string("\"center\":") + (isCentredText(c) ? "true" : "false") +
           ",\"defaultButton\":" + (isDefaultButton(c) ? "true" : "false") + ",\"role\":\"" +
           roleName(c.role) + "\",\"text\":" + jsonString(c.text) + "}";
  }
  out += "]}";
  return out;
}

}  // namespace velmora

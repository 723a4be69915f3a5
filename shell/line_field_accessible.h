// The one-line text field (the name field) as assistive technology reads it.
#pragma once

namespace velmora {

// Makes Qt's accessibility read every QLineEdit through the program's own interface, from
// then on; once. It answers as Qt's own does, except where Qt's answers mislead a reader:
// - the text's attribute run at an offset covers the whole text, where Qt's is empty (a
//   reader that joins the runs to speak the text, as Orca 43 does, dropped the last letter);
// - the words, sentences and characters around an offset are found by the program, where
//   Qt's search for a word at the end of the text, or at the start of one that starts with a
//   blank, never returns (a reader asking for the word at the caret froze the program).
void installLineFieldAccessibility();

}  // namespace velmora

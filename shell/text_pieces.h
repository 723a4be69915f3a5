// The pieces of a one-line text that assistive technology asks for: the character, word or
// sentence at an offset, or the one before or after it.
#pragma once

#include <QAccessible>
#include <QString>

namespace velmora {

enum class PieceSide { Before, At, After };

// The piece of `text` of kind `boundary` at `offset` (or the one before or after that piece),
// with its start and end; an empty text and -1, -1 where there is none. The text is cut where
// a word, sentence or character begins or ends, so that every offset lies in exactly one piece
// (a run of blanks is a word piece too). At the end of the text the word or sentence is the
// last one, and there is no character; a line, a paragraph and no boundary are the whole text.
QString textPiece(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                  PieceSide side, int* start, int* end);

}  // namespace velmora

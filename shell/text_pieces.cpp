// A text cut into pieces with Qt's boundary finder, each piece found by a plain search.
#include "shell/text_pieces.h"

#include <QTextBoundaryFinder>
#include <vector>

namespace velmora {

namespace {

QString none(int* start, int* end) {
  *start = *end = -1;
  return {};
}

// Every place the text is cut, from 0 to its length.
std::vector<int> cuts(const QString& text, QTextBoundaryFinder::BoundaryType type) {
  std::vector<int> found{0};
  QTextBoundaryFinder finder(type, text);
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
    if (at > found.back()) found.push_back(static_cast<int>(at));
  }
  if (found.back() < text.size()) found.push_back(static_cast<int>(text.size()));
  return found;
}

}  // namespace

QString textPiece(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                  PieceSide side, int* start, int* end) {
  const auto length = static_cast<int>(text.size());
  if (length == 0 || offset < 0 || offset > length) return none(start, end);
  QTextBoundaryFinder::BoundaryType type = QTextBoundaryFinder::Grapheme;
  switch (boundary) {
    case QAccessible::CharBoundary:
      break;
    case QAccessible::WordBoundary:
      type = QTextBoundaryFinder::Word;
      break;
    case QAccessible::SentenceBoundary:
      type = QTextBoundaryFinder::Sentence;
      break;
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
    case QAccessible::NoBoundary:
      // One line: the whole text, with nothing before or after it.
      if (side != PieceSide::At) return none(start, end);
      *start = 0;
      *end = length;
      return text;
  }
  const std::vector<int> at = cuts(text, type);
  const auto pieces = static_cast<int>(at.size()) - 1;
  // The piece the offset lies in; at the end of the text, one past the last.
  int piece = 0;
  while (piece < pieces && at[static_cast<std::size_t>(piece) + 1] <= offset)
    ++piece;
  if (side == PieceSide::At && piece == pieces && boundary != QAccessible::CharBoundary)
    piece = pieces - 1;  // the word or sentence that ends there
  else if (side == PieceSide::Before)
    --piece;
  else if (side == PieceSide::After)
    ++piece;
  if (piece < 0 || piece >= pieces) return none(start, end);
  *start = at[static_cast<std::size_t>(piece)];
  *end = at[static_cast<std::size_t>(piece) + 1];
  return text.mid(*start, *end - *start);
}

}  // namespace velmora

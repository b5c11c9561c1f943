/*
 * Breaks text with simple bold and line break tags into lines of positioned runs. Split cuts it
 * into words that remember their face and the gap before them; Layout then places them one by one,
 * wrapping by the widths the `measure` callback returns. AlignX gives the offset that shifts a
 * finished line inside its box.
 */
#include "engine/render/TextLayout.h"

namespace engine {

namespace {

struct Piece {
  std::string text;
  bool bold = false;
  bool spaceBefore = false;
  bool newlineBefore = false;
};

bool StartsWith(std::string_view text, std::size_t at, std::string_view tag) {
  return text.substr(at, tag.size()) == tag;
}

// Runs of spaces collapse into one flag on the next word. A carriage return ends a word without
// adding a space, so "\r\n" counts as one line break.
std::vector<Piece> Split(std::string_view text, bool boldAll) {
  std::vector<Piece> pieces;
  Piece current;
  current.bold = boldAll;
  bool bold = boldAll;
  bool pendingSpace = false, pendingNewline = false;
  auto flush = [&] {
    if (current.text.empty()) return;
    current.spaceBefore = pendingSpace;
    current.newlineBefore = pendingNewline;
    pieces.push_back(current);
    current.text.clear();
    pendingSpace = pendingNewline = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || StartsWith(text, i, "<br>")) {
      flush();
      // The earlier break is still waiting for a word, so its line is empty: "a\n\nb" gives "a",
      // an empty piece and "b", hence three lines.
      if (pendingNewline) pieces.push_back({"", bold, false, true});  // an empty line
      pendingNewline = true;
      pendingSpace = false;
      if (c != '\n') i += 3;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      flush();
      if (c != '\r') pendingSpace = true;
      continue;
    }
    if (StartsWith(text, i, "<b>") || StartsWith(text, i, "</b>")) {
      flush();
      const bool closing = text[i + 1] == '/';
      // Closing a tag falls back to the style's face, so text that is bold throughout stays bold.
      bold = closing ? boldAll : true;
      i += closing ? 3 : 2;
      current.bold = bold;
      continue;
    }
    current.text += c;
  }
  flush();
  if (pendingNewline) pieces.push_back({"", bold, false, true});
  return pieces;
}

}  // namespace

std::vector<TextLayout::Line> TextLayout::Layout(std::string_view text, const TextStyle& style,
                                                 float boxWidth, const Measure& measure) {
  std::vector<Line> lines(1);
  for (const Piece& piece : Split(text, style.bold)) {
    Line* line = &lines.back();
    if (piece.newlineBefore) {
      lines.emplace_back();
      line = &lines.back();
    }
    const float width = piece.text.empty() ? 0.0f : measure(piece.bold, piece.text);
    const bool space = piece.spaceBefore && !line->runs.empty();
    const float spaceWidth = space ? measure(piece.bold, " ") : 0.0f;
    // With a box of 100, a line at 60, a space of 5 and a word of 40, 105 doesn't fit and the word
    // starts a new line without its space. A word wider than the box stays whole on a line of its
    // own.
    if (style.wrap && !line->runs.empty() && line->width + spaceWidth + width > boxWidth) {
      lines.emplace_back();
      line = &lines.back();
    }
    const bool leadingSpace = space && line->width > 0;
    if (piece.text.empty()) continue;
    Run* last = line->runs.empty() ? nullptr : &line->runs.back();
    if (last && last->bold == piece.bold) {
      // Same face: extend the run and re-measure it whole, so kerning across the space stays right.
      last->text += (leadingSpace ? " " : "") + piece.text;
      last->width = measure(last->bold, last->text);
    } else {
      const float x = line->width + (leadingSpace ? spaceWidth : 0.0f);
      line->runs.push_back({piece.text, piece.bold, x, width});
    }
    const Run& run = line->runs.back();
    line->width = run.x + run.width;
  }
  return lines;
}

float TextLayout::AlignX(const Line& line, HorizontalAlign align, float boxWidth) {
  switch (align) {
    case HorizontalAlign::Left:
      return 0.0f;
    case HorizontalAlign::Center:
      // A line wider than the box gets a negative offset and sticks out equally on both sides.
      return (boxWidth - line.width) * 0.5f;
    case HorizontalAlign::Right:
      return boxWidth - line.width;
  }
  return 0.0f;
}

}  // namespace engine

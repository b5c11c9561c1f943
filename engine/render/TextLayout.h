#pragma once
// TextLayout: breaks marked-up text into lines and runs. "\n" and "<br>" break lines, "<b>..</b>" is bold;
// with wrapping, words move to the next line when the line would grow wider than the box.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/TextStyle.h"

namespace engine {

class TextLayout {
 public:
  struct Run {
    std::string text;
    bool bold = false;
    float x = 0.0f;  // from the line's left edge
    float width = 0.0f;
  };
  struct Line {
    std::vector<Run> runs;
    float width = 0.0f;
  };

  // Width in pixels of `text` set in the regular or bold face at the style's size.
  using Measure = std::function<float(bool bold, std::string_view text)>;

  static std::vector<Line> Layout(std::string_view text, const TextStyle& style, float boxWidth,
                                  const Measure& measure);
  // Offset of a line's left edge inside a box of `boxWidth` for the alignment.
  static float AlignX(const Line& line, HorizontalAlign align, float boxWidth);
};

}  // namespace engine

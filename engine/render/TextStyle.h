#pragma once
// TextStyle: how a text block is set: size in pixels, colour, alignment, wrapping.

#include "engine/core/Color.h"

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 32.0f;
  Color color = Color::White();
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  bool wrap = true;
  bool bold = false;         // the whole text; "<b>..</b>" marks parts
  float lineSpacing = 1.0f;  // multiple of the size
};

}  // namespace engine

#pragma once
// TextLayoutCache: the lines of one label, kept while its text, style, box width and fonts stay the same,
// so that a label drawn every frame is broken into lines (which allocates) only when one of them changes.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/render/TextStyle.h"

namespace engine {

class TextLayoutCache {
 public:
  // `fonts` identifies what measured the lines (the painter's faces).
  bool Matches(std::string_view text, const TextStyle& style, float width, const void* fonts) const;
  void Store(std::string_view text, const TextStyle& style, float width, const void* fonts,
             std::vector<TextLayout::Line> lines);
  const std::vector<TextLayout::Line>& Lines() const { return _lines; }

 private:
  bool _valid = false;
  std::string _text;
  TextStyle _style;  // colour and alignment are not part of the key: they do not move line breaks
  float _width = 0.0f;
  const void* _fonts = nullptr;
  std::vector<TextLayout::Line> _lines;
};

}  // namespace engine

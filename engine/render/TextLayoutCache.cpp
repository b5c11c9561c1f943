/*
 * Keeps one label's broken lines beside the inputs that shaped them: a caller asks Matches first
 * and, on false, passes fresh lines to Store before reading Lines.
 */
#include "engine/render/TextLayoutCache.h"

#include <utility>

namespace engine {

bool TextLayoutCache::Matches(std::string_view text, const TextStyle& style, float width,
                              const void* fonts) const {
  // Floats are compared exactly, so even a tiny width change is a miss.
  return _valid && fonts == _fonts && width == _width && style.size == _style.size &&
         style.wrap == _style.wrap && style.bold == _style.bold && style.lineSpacing == _style.lineSpacing &&
         text == _text;
}

void TextLayoutCache::Store(std::string_view text, const TextStyle& style, float width, const void* fonts,
                            std::vector<TextLayout::Line> lines) {
  _valid = true;
  _text.assign(text);
  _style = style;
  _width = width;
  _fonts = fonts;
  _lines = std::move(lines);
}

}  // namespace engine

#pragma once
// Bitmap: RGBA8 pixels in memory, top row first; written to PNG files for screenshots.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

struct Pixel {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height)
      : _width(width), _height(height), _rgba(static_cast<std::size_t>(width) * height * 4) {}

  int Width() const { return _width; }
  int Height() const { return _height; }
  bool Empty() const { return _rgba.empty(); }
  std::uint8_t* Data() { return _rgba.data(); }
  const std::uint8_t* Data() const { return _rgba.data(); }
  // Coordinates outside the image read as a transparent black pixel.
  Pixel At(int x, int y) const;

  bool WritePng(const std::filesystem::path& path) const;
  // Empty on a missing or unreadable file.
  static Bitmap ReadFile(const std::filesystem::path& path);

 private:
  int _width = 0;
  int _height = 0;
  std::vector<std::uint8_t> _rgba;
};

}  // namespace engine

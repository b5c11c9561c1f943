/*
 * Reads single pixels with bounds checks and moves RGBA images to and from disk through stb,
 * reporting failure as false or an empty Bitmap.
 */
#include "engine/render/Bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace engine {

Pixel Bitmap::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
  // At width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const std::uint8_t* p = &_rgba[(static_cast<std::size_t>(y) * _width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool Bitmap::WritePng(const std::filesystem::path& path) const {
  if (Empty()) return false;
  return stbi_write_png(path.string().c_str(), _width, _height, 4, _rgba.data(), _width * 4) != 0;
}

Bitmap Bitmap::ReadFile(const std::filesystem::path& path) {
  int w = 0, h = 0, channels = 0;
  // The final 4 forces RGBA output, so the copy size below holds whatever channel count the file
  // has.
  stbi_uc* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (!pixels) return {};
  Bitmap image(w, h);
  std::memcpy(image.Data(), pixels, static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace engine

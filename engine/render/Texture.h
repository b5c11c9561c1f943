#pragma once
// Texture: an RGBA image uploaded to the GPU (linear filtering, clamped edges).

#include "engine/render/Bitmap.h"

namespace engine {

class Texture {
 public:
  explicit Texture(const Bitmap& image);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  unsigned Id() const { return _id; }
  int Width() const { return _width; }
  int Height() const { return _height; }

 private:
  unsigned _id = 0;
  int _width = 0;
  int _height = 0;
};

}  // namespace engine

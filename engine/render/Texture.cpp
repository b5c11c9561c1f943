/*
 * Uploads a bitmap into an OpenGL texture owned by the object, so a GL context must be current at
 * construction and destruction.
 */
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

namespace engine {

Texture::Texture(const Bitmap& image) : _width(image.Width()), _height(image.Height()) {
  glGenTextures(1, &_id);
  glBindTexture(GL_TEXTURE_2D, _id);
  // GL's default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
  // be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.Data());
}

Texture::~Texture() {
  if (_id) glDeleteTextures(1, &_id);
}

}  // namespace engine

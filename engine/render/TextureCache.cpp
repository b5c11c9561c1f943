/*
 * Loads images on first request and returns pointers that the cache owns.
 */
#include "engine/render/TextureCache.h"

#include "engine/log/Log.h"

namespace engine {

const Texture* TextureCache::Get(const std::string& path) {
  if (auto it = _textures.find(path); it != _textures.end()) return it->second.get();
  std::filesystem::path file = path;
  if (file.is_relative()) file = _root / file;
  Bitmap image = Bitmap::ReadFile(file);
  std::unique_ptr<Texture> texture;
  if (image.Empty()) {
    log::Warning("TextureCache: cannot read image {}", file.string());
  } else {
    texture = std::make_unique<Texture>(image);
  }
  // A failed load is stored as null too, so asking again neither reads the disk nor logs.
  return _textures.emplace(path, std::move(texture)).first->second.get();
}

}  // namespace engine

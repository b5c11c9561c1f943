#pragma once
// TextureCache: textures loaded from image files once, by path; a missing file is reported once.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
 public:
  // `root` resolves relative paths (normally the content folder).
  explicit TextureCache(std::filesystem::path root) : _root(std::move(root)) {}

  // Null when the file cannot be read.
  const Texture* Get(const std::string& path);

 private:
  std::filesystem::path _root;
  std::map<std::string, std::unique_ptr<Texture>, std::less<>> _textures;
};

}  // namespace engine

#pragma once
// ConfigHolder: an ordered list of configuration records of mixed kinds, searched by kind.

#include <memory>
#include <vector>

#include "game/cloud/ConfigRecord.h"

namespace game {

class ConfigHolder {
 public:
  std::vector<std::shared_ptr<ConfigRecord>> _list;

  // The first record that is a T (or derives from it), walking from the front; nullptr when none is.
  template <typename T>
  std::shared_ptr<T> GetConfig() const {
    for (const auto& record : _list) {
      if (auto found = std::dynamic_pointer_cast<T>(record)) return found;
    }
    return nullptr;
  }

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("_list", r._list);
  }
};

}  // namespace game

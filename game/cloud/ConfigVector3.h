#pragma once
// ConfigVector3: a 3D vector in configuration records.

#include <string_view>

namespace game {

struct ConfigVector3 {
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.Vector3";

  float x = 0;
  float y = 0;
  float z = 0;

  template <typename V, typename Self>
  static void Fields(V& v, Self& c) {
    v("x", c.x);
    v("y", c.y);
    v("z", c.z);
  }
};

}  // namespace game

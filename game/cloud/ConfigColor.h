#pragma once
// ConfigColor: an RGBA colour in configuration records, channels from 0 to 1.

#include <string_view>

namespace game {

struct ConfigColor {
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.Color";

  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  template <typename V, typename Self>
  static void Fields(V& v, Self& c) {
    v("r", c.r);
    v("g", c.g);
    v("b", c.b);
    v("a", c.a);
  }
};

}  // namespace game

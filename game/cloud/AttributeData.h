#pragma once
// AttributeData: one character attribute of the title configuration: its id, top level and coin costs.

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct AttributeData {
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.AttributeData";

  std::string Type;
  int MaxLevel = 0;
  std::vector<int> Cost;  // Cost[n]: coins to go from level n to n + 1

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Type", r.Type);
    v("MaxLevel", r.MaxLevel);
    v("Cost", r.Cost);
  }
};

}  // namespace game

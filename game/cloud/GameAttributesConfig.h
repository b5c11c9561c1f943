#pragma once
// GameAttributesConfig: the display catalogue of the attributes screen.

#include <string_view>
#include <vector>

#include "game/cloud/AttributeData.h"
#include "game/cloud/GameAttributeData.h"

namespace game {

class GameAttributesConfig {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.GameAttributesConfig";
  static constexpr std::string_view kResourcePath = "Configs/GameAttributesConfig";

  std::vector<GameAttributeData> Attributes;

  // The first entry whose Type equals data.Type; nullptr when none does.
  const GameAttributeData* GetData(const AttributeData& data) const;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Attributes", r.Attributes);
  }
};

}  // namespace game

#pragma once
// StaticDataHolder: the configuration shipped with the application as the resource
// "Configs/StaticDataHolder".

#include <string_view>

#include "game/cloud/ConfigHolder.h"

namespace game {

class StaticDataHolder : public ConfigHolder {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.StaticDataHolder";
  static constexpr std::string_view kResourcePath = "Configs/StaticDataHolder";
};

}  // namespace game

#pragma once
// DataHolder: the title configuration downloaded from the backend for this application version.

#include <string>
#include <string_view>

#include "game/cloud/ConfigHolder.h"

namespace game {

class DataHolder : public ConfigHolder {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.DataHolder";
  // Title-data key prefix; the application version text follows it directly.
  static constexpr std::string_view kKeyPrefix = "dataholder";

  static std::string TitleDataKey(std::string_view version) {
    return std::string(kKeyPrefix) + std::string(version);
  }
};

}  // namespace game

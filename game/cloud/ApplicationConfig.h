#pragma once
// ApplicationConfig: store facts about the application.

#include "game/cloud/ConfigRecord.h"

namespace game {

class ApplicationConfig : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.ApplicationConfig";

  int IosAppId = 0;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("IosAppId", r.IosAppId);
  }
};

}  // namespace game

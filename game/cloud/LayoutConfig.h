#pragma once
// LayoutConfig: the font and colour applied to texts.

#include <string>

#include "game/cloud/ConfigColor.h"
#include "game/cloud/ConfigRecord.h"

namespace game {

class LayoutConfig : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.LayoutConfig";

  std::string TextFont;  // font resource
  ConfigColor TextColor;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("TextFont", r.TextFont);
    v("TextColor", r.TextColor);
  }
};

}  // namespace game

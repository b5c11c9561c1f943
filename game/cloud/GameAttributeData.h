#pragma once
// GameAttributeData: how the attributes screen shows one attribute: its name id and icon.

#include <string>
#include <string_view>

namespace game {

struct GameAttributeData {
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.GameAttributeData";

  std::string Type;     // matches AttributeData::Type
  std::string NameIds;  // vocabulary id of the name
  std::string Icon;     // picture resource

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Type", r.Type);
    v("NameIds", r.NameIds);
    v("Icon", r.Icon);
  }
};

}  // namespace game

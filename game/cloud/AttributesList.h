#pragma once
// AttributesList: the character attributes; an attribute's position is its index everywhere.

#include <vector>

#include "game/cloud/AttributeData.h"
#include "game/cloud/ConfigRecord.h"

namespace game {

class AttributesList : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.AttributesList";

  std::vector<AttributeData> Attributes;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Attributes", r.Attributes);
  }
};

}  // namespace game

/*
 * Finds an attribute's display entry by scanning the list.
 */
#include "game/cloud/GameAttributesConfig.h"

namespace game {

const GameAttributeData* GameAttributesConfig::GetData(const AttributeData& data) const {
  for (const auto& entry : Attributes) {
    // Points into Attributes, so changing that vector can invalidate it.
    if (entry.Type == data.Type) return &entry;
  }
  return nullptr;
}

}  // namespace game

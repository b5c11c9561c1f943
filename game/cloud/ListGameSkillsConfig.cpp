/*
 * The first catalogue with a match wins, so a type in both A and B comes from A.
 */
#include "game/cloud/ListGameSkillsConfig.h"

namespace game {

const GameSkillBaseData* ListGameSkillsConfig::GetData(std::string_view type) const {
  if (const auto* found = TypeA.GetData(type)) return found;
  if (const auto* found = TypeB.GetData(type)) return found;
  return TypeC.GetData(type);
}

}  // namespace game

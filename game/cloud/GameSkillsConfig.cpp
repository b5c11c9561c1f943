/*
 * Finds a skill's display entry by its exact id.
 */
#include "game/cloud/GameSkillsConfig.h"

namespace game {

const GameSkillBaseData* GameSkillsConfig::GetData(std::string_view type) const {
  for (const auto& skill : Skilles) {
    // The pointer is valid only while Skilles stays unchanged.
    if (skill.Type == type) return &skill;
  }
  return nullptr;
}

}  // namespace game

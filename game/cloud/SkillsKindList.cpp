/*
 * Searches the lists in order; the returned pointer is valid until its list changes.
 */
#include "game/cloud/SkillsKindList.h"

namespace game {

const SkillBaseData* SkillsKindList::GetData(std::string_view type) const {
  for (const auto* list : {&TypeA, &TypeB, &TypeC}) {
    for (const auto& skill : *list) {
      if (skill.Type == type) return &skill;
    }
  }
  return nullptr;
}

}  // namespace game

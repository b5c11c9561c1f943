#pragma once
// SkillSignals: skill choice and unlocks on the skill screen, read by the match's skill buttons.

#include <memory>
#include <string>

namespace game {

struct GameSkillBaseData;

struct SkillSignals {
  struct ChooseSkill {
    std::shared_ptr<const GameSkillBaseData> Config;
    bool ParentIsUnlocked = false;
  };
  struct SetSkill {
    std::string Type;  // skill type id
  };
  struct AfterBuySkill {
    std::string Type;  // skill type id
  };
};

}  // namespace game

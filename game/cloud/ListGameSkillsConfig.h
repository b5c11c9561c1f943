#pragma once
// ListGameSkillsConfig: the three skill catalogues together, searched A, then B, then C.

#include <array>
#include <string_view>

#include "game/cloud/GameSkillsConfig.h"

namespace game {

class ListGameSkillsConfig {
 public:
  // The resources the three catalogues are shipped as, for kinds A, B and C.
  static constexpr std::array<std::string_view, 3> kResourcePaths = {
      "Configs/GameSkillsConfigTypeA", "Configs/GameSkillsConfigTypeB", "Configs/GameSkillsConfigTypeC"};

  GameSkillsConfig TypeA;
  GameSkillsConfig TypeB;
  GameSkillsConfig TypeC;

  // TypeA.GetData(type), else TypeB's, else TypeC's; nullptr when no catalogue has it.
  const GameSkillBaseData* GetData(std::string_view type) const;
};

}  // namespace game

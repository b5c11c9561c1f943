#pragma once
// SkillsKindList: the skills of the three kinds; the first entry of each kind is its tree root.

#include <string_view>
#include <vector>

#include "game/cloud/ConfigRecord.h"
#include "game/cloud/SkillBaseData.h"

namespace game {

class SkillsKindList : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.SkillsKindList";

  std::vector<SkillBaseData> TypeA;
  std::vector<SkillBaseData> TypeB;
  std::vector<SkillBaseData> TypeC;

  // The first entry with that id, looked for in TypeA, then TypeB, then TypeC; nullptr when none has it.
  const SkillBaseData* GetData(std::string_view type) const;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("TypeA", r.TypeA);
    v("TypeB", r.TypeB);
    v("TypeC", r.TypeC);
  }
};

}  // namespace game

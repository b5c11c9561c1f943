/*
 * Builds, upgrades and compares the player record. CreateNew fills it from two configuration
 * holders: attribute levels and skin locks match the configuration by index, skill levels by Type.
 * The skill methods later search those entries by Type, and UpgradeSkill reports a change through
 * the handler set on the record.
 */
#include "game/cloud/PlayerGamestate.h"

#include "game/cloud/AttributesList.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/PlayerConfig.h"
#include "game/cloud/SkillsKindList.h"
#include "game/cloud/StaticDataHolder.h"

namespace game {

PlayerGamestate PlayerGamestate::CreateNew(const DataHolder& dataHolder,
                                           const StaticDataHolder& staticDataHolder, int nickNumber) {
  PlayerGamestate record;
  record.IsHacker.SetValue(false);
  record.Life.SetValue(kNewPlayerLife);
  record.Nick.SetValue("Player" + std::to_string(nickNumber));

  if (auto attributes = dataHolder.GetConfig<AttributesList>()) {
    record.AttributesLevel.assign(attributes->Attributes.size(), 0);
  }
  if (auto skills = dataHolder.GetConfig<SkillsKindList>()) {
    for (const auto* kind : {&skills->TypeA, &skills->TypeB, &skills->TypeC}) {
      // Entries made from an id start at Level -1, so LevelSkill gives -1 for a locked skill as
      // well as for an unlisted one.
      for (const auto& skill : *kind) record.SkillLevel.emplace_back(skill.Type);
    }
    if (!skills->TypeA.empty()) record.ChoosenSkillA = skills->TypeA.front().Type;
    if (!skills->TypeB.empty()) record.ChoosenSkillB = skills->TypeB.front().Type;
    if (!skills->TypeC.empty()) record.ChoosenSkillC = skills->TypeC.front().Type;
  }
  if (auto player = staticDataHolder.GetConfig<PlayerConfig>()) {
    // Position i matches Skins[i]: prices 0, 50, 0 give false, true, false.
    for (const auto& skin : player->Skins) record.SkinBlock.push_back(skin.Price > 0);
  }
  return record;
}

int PlayerGamestate::LevelSkill(std::string_view type) const {
  for (const auto& entry : SkillLevel) {
    if (entry.Type == type) return entry.Level;
  }
  return -1;
}

void PlayerGamestate::UpgradeSkill(std::string_view type) {
  for (auto& entry : SkillLevel) {
    if (entry.Type != type) continue;
    // A locked skill goes from -1 to 0. The level changes before the handler runs, so listeners
    // read the new value.
    entry.Level += 1;
    if (_skillsUpdated) _skillsUpdated();
    return;
  }
}

// Lists compare by position, so the same skills in another order make the records unequal.
bool PlayerGamestate::operator==(const PlayerGamestate& other) const {
  return Nick.Value() == other.Nick.Value() && Life.Value() == other.Life.Value() &&
         Xp.Value() == other.Xp.Value() && IsHacker.Value() == other.IsHacker.Value() &&
         Skin.Value() == other.Skin.Value() && AttributesLevel == other.AttributesLevel &&
         SkinBlock == other.SkinBlock && SkillLevel == other.SkillLevel &&
         ChoosenSkillA == other.ChoosenSkillA && ChoosenSkillB == other.ChoosenSkillB &&
         ChoosenSkillC == other.ChoosenSkillC;
}

}  // namespace game

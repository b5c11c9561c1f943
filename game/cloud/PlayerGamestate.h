#pragma once
// PlayerGamestate: the persisted player record: name, experience, life, skins, attributes and skills.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/base/NotifiableValue.h"
#include "game/cloud/SaveSkillLevel.h"

namespace game {

class DataHolder;
class StaticDataHolder;

class PlayerGamestate {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Models.PlayerGamestate";
  // A new player's name is "Player" followed by a whole number in [kNickNumberMin, kNickNumberMax).
  static constexpr int kNickNumberMin = 1000;
  static constexpr int kNickNumberMax = 1000000;
  static constexpr float kNewPlayerLife = 4;

  NotifiableValue<std::string> Nick{std::string("Player")};
  NotifiableValue<float> Life;
  NotifiableValue<float> Xp;
  NotifiableValue<bool> IsHacker;
  NotifiableValue<int> Skin;
  std::vector<int> AttributesLevel;
  std::vector<bool> SkinBlock;
  std::vector<SaveSkillLevel> SkillLevel;
  std::string ChoosenSkillA;
  std::string ChoosenSkillB;
  std::string ChoosenSkillC;

  // A new player's record: one attribute level per attribute, every skill of the three kinds locked, each
  // kind's first skill chosen, and the skins with a price locked. Missing records count as empty lists.
  static PlayerGamestate CreateNew(const DataHolder& dataHolder, const StaticDataHolder& staticDataHolder,
                                   int nickNumber);

  // The Level of the first entry for that skill; -1 when the record does not list it.
  int LevelSkill(std::string_view type) const;
  // Raises the first entry for that skill by one and runs the skills-updated handler; nothing when unlisted.
  void UpgradeSkill(std::string_view type);
  // Who hears that the skill levels changed (the composition root connects the UpdateSkills signal here).
  void SetSkillsUpdatedHandler(std::function<void()> handler) { _skillsUpdated = std::move(handler); }

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Nick", r.Nick);
    v("Life", r.Life);
    v("Xp", r.Xp);
    v("IsHacker", r.IsHacker);
    v("Skin", r.Skin);
    v("AttributesLevel", r.AttributesLevel);
    v("SkinBlock", r.SkinBlock);
    v("SkillLevel", r.SkillLevel);
    v("ChoosenSkillA", r.ChoosenSkillA);
    v("ChoosenSkillB", r.ChoosenSkillB);
    v("ChoosenSkillC", r.ChoosenSkillC);
  }

  // Equal stored values (what the JSON form keeps); handlers are not compared.
  bool operator==(const PlayerGamestate& other) const;

 private:
  std::function<void()> _skillsUpdated;
};

}  // namespace game

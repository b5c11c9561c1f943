/*
 * A plain record of tuning numbers and lists with built-in defaults. Its Fields function names
 * each member once for a visitor, which is how JsonReader fills the record and JsonWriter stores
 * it. A document may be partial: one holding only KillPlayerBenefit 300 changes that value and
 * leaves KillNpcBenefit at 100. Values are not checked against each other here.
 */
#pragma once
// LocalGameConfig: the match tuning: items, rewards, skins, damage, colliders, skill effects and cool-downs.

#include <vector>

#include "game/cloud/ConfigRecord.h"
#include "game/cloud/GamePackConfig.h"
#include "game/cloud/SkinData.h"

namespace game {

class LocalGameConfig : public ConfigRecord {
 public:
  // Becomes part of the "_type" tag that JsonWriter puts first in the object, so changing it
  // changes stored documents.
  static constexpr std::string_view kTypeName = "Game.Scripts.LocalGameConfig";

  // The int members accept only whole numbers when read, so 4.5 here would throw, while a float
  // member such as RefreshSpawnItem takes 10 as well as 10.5.
  int NumberOfSpawnItem = 4;
  float RefreshSpawnItem = 10;
  int KillPlayerBenefit = 200;
  int KillNpcBenefit = 100;
  float KillAddXp = 0.3f;
  int LevelUpBenefit = 200;
  // The member has the same name as its type, so the type is written with its full scope to keep
  // the two apart.
  std::vector<::game::SkinData> SkinData;
  std::vector<float> DamagePower;
  // The collider and bullet position values start at 0 and stay there unless a document supplies
  // them.
  float PlayerColliderRadius = 0;
  float PlayerBulletZPosition = 0;
  float NpcColliderRadius = 0;
  float NpcBulletZPosition = 0;
  float DoublePowerShootPower = 1.2f;
  float DoublePowerShootDuration = 6;
  float SpeedUpValue = 1.3f;
  float AttackAreaRadius = 15;
  float AttackAreaPower = 0.2f;
  float FreezRadius = 15;
  float FreezTime = 4;
  float SpeedUpDuration = 4;
  float RegenerationRadiusLifeRadius = 15;
  float RegenerationRadiusLifeValue = 0.01f;
  float AddBulletRadius = 15;
  int AddBulletValue = 20;
  float PoisonRadius = 15;
  float PoisonValue = 0.001f;
  float DashPower = 1;
  float RegenerationValueLife = 0.3f;
  std::vector<GamePackConfig> GamePackList;
  float BulletSpawnProbability = 0.2f;
  int DropPackBulletNormal = 50;
  int DropPackBulletSpecial = 50;
  float WeightAddNpcPerRoomLevel = 0.2f;
  float PlayerLifeRegenerationDelay = 8;
  float PlayerLifeRegenerationAddDelay = 0.8f;
  float PlayerLifeRegenerationAddValue = 0.1f;
  float DoublePowerShootCooldown = 5;
  float AttackAreaCooldown = 15;
  float FreezCooldown = 15;
  float SpeedUpCooldown = 8;
  float RegenerationRadiusLifeCooldown = 15;
  float RegenerationValueLifeCooldown = 15;
  float AddBulletRadiusCooldown = 15;
  float PoisonRadiusCooldown = 15;
  float DashCooldown = 8;

  // Self is deduced as const or non-const, so one list serves both writing and reading. A new
  // member needs a line here too, or it is neither loaded nor stored. The order of the lines is
  // the order in the written JSON.
  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("NumberOfSpawnItem", r.NumberOfSpawnItem);
    v("RefreshSpawnItem", r.RefreshSpawnItem);
    v("KillPlayerBenefit", r.KillPlayerBenefit);
    v("KillNpcBenefit", r.KillNpcBenefit);
    v("KillAddXp", r.KillAddXp);
    v("LevelUpBenefit", r.LevelUpBenefit);
    v("SkinData", r.SkinData);
    v("DamagePower", r.DamagePower);
    v("PlayerColliderRadius", r.PlayerColliderRadius);
    v("PlayerBulletZPosition", r.PlayerBulletZPosition);
    v("NpcColliderRadius", r.NpcColliderRadius);
    v("NpcBulletZPosition", r.NpcBulletZPosition);
    v("DoublePowerShootPower", r.DoublePowerShootPower);
    v("DoublePowerShootDuration", r.DoublePowerShootDuration);
    v("SpeedUpValue", r.SpeedUpValue);
    v("AttackAreaRadius", r.AttackAreaRadius);
    v("AttackAreaPower", r.AttackAreaPower);
    // The key's spelling is part of the document format: under another spelling the reader would
    // find nothing and silently keep the default.
    v("FreezRadius", r.FreezRadius);
    v("FreezTime", r.FreezTime);
    v("SpeedUpDuration", r.SpeedUpDuration);
    v("RegenerationRadiusLifeRadius", r.RegenerationRadiusLifeRadius);
    // Easily confused with RegenerationValueLife below: both are floats, so swapping them would
    // compile and exchange 0.01 with 0.3.
    v("RegenerationRadiusLifeValue", r.RegenerationRadiusLifeValue);
    v("AddBulletRadius", r.AddBulletRadius);
    v("AddBulletValue", r.AddBulletValue);
    v("PoisonRadius", r.PoisonRadius);
    v("PoisonValue", r.PoisonValue);
    v("DashPower", r.DashPower);
    v("RegenerationValueLife", r.RegenerationValueLife);
    // A list present in the document replaces the whole list, so it must carry all the wanted
    // entries.
    v("GamePackList", r.GamePackList);
    v("BulletSpawnProbability", r.BulletSpawnProbability);
    v("DropPackBulletNormal", r.DropPackBulletNormal);
    v("DropPackBulletSpecial", r.DropPackBulletSpecial);
    v("WeightAddNpcPerRoomLevel", r.WeightAddNpcPerRoomLevel);
    v("PlayerLifeRegenerationDelay", r.PlayerLifeRegenerationDelay);
    v("PlayerLifeRegenerationAddDelay", r.PlayerLifeRegenerationAddDelay);
    v("PlayerLifeRegenerationAddValue", r.PlayerLifeRegenerationAddValue);
    v("DoublePowerShootCooldown", r.DoublePowerShootCooldown);
    v("AttackAreaCooldown", r.AttackAreaCooldown);
    v("FreezCooldown", r.FreezCooldown);
    v("SpeedUpCooldown", r.SpeedUpCooldown);
    v("RegenerationRadiusLifeCooldown", r.RegenerationRadiusLifeCooldown);
    v("RegenerationValueLifeCooldown", r.RegenerationValueLifeCooldown);
    v("AddBulletRadiusCooldown", r.AddBulletRadiusCooldown);
    v("PoisonRadiusCooldown", r.PoisonRadiusCooldown);
    v("DashCooldown", r.DashCooldown);
  }
};

}  // namespace game

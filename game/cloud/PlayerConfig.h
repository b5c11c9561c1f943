#pragma once
// PlayerConfig: the skins and the attribute multipliers by level (health, defence, attack, speed).

#include <string>
#include <vector>

#include "game/cloud/ConfigRecord.h"
#include "game/cloud/ConfigVector3.h"
#include "game/cloud/PlayerSkin.h"

namespace game {

class PlayerConfig : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.PlayerConfig";

  bool SkinView3d = false;
  ConfigVector3 SkinView3dPosition;
  std::vector<PlayerSkin> Skins;
  std::vector<float> Health;   // by level of attribute 0
  std::vector<float> Defence;  // by level of attribute 1; damage taken is multiplied by it
  std::vector<float> Attack;   // by level of attribute 2
  std::vector<float> Speed;    // by level of attribute 3
  std::string StartDescription0;
  std::string StartDescription1;
  std::string StartDescription2;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("SkinView3d", r.SkinView3d);
    v("SkinView3dPosition", r.SkinView3dPosition);
    v("Skins", r.Skins);
    v("Health", r.Health);
    v("Defence", r.Defence);
    v("Attack", r.Attack);
    v("Speed", r.Speed);
    v("StartDescription0", r.StartDescription0);
    v("StartDescription1", r.StartDescription1);
    v("StartDescription2", r.StartDescription2);
  }
};

}  // namespace game

#pragma once
// GameEventCode: sub-codes of object-addressed network events, plus the top-level PlayerInited code.

#include <cstdint>

namespace game {

struct GameEventCode {
  static constexpr uint8_t JumpEffect = 0;  // nothing sends it
  static constexpr uint8_t DashEffect = 1;
  static constexpr uint8_t ChangeWeapon = 2;
  static constexpr uint8_t MuzzleEffect = 3;
  static constexpr uint8_t Damage = 4;
  static constexpr uint8_t Dead = 5;
  static constexpr uint8_t Protection = 6;
  static constexpr uint8_t CreateParticle = 7;
  static constexpr uint8_t AddXp = 8;  // nothing sends it
  static constexpr uint8_t Skill = 9;
  static constexpr uint8_t SkillReact = 10;
  static constexpr uint8_t PlayerInited = 11;  // a top-level event code, not a sub-code
  static constexpr uint8_t YouKillMe = 12;     // nothing sends it
};

}  // namespace game

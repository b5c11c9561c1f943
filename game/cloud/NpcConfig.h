/*
 * Holds bot tuning numbers and lists them by name for a visitor. The initial values stand until a
 * visitor overwrites them.
 */
#pragma once
// NpcConfig: bot behaviour tuning: reach distances, aiming and sight.

#include "game/cloud/ConfigRecord.h"

namespace game {

class NpcConfig : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "Game.Scripts.NpcConfig";

  float PatrolReamingDistance = 1.3f;
  float SeekPlayerReamingDistance = 0.5f;
  float LookAtShootSpeedRotation = 5;
  float LookAtShootErrorAngle = 1;  // degrees
  float SeePlayerDistance = 10;
  float SeePlayerAngle = 90;  // degrees
  float PatrolRadius = 5;

  // Self may be const or non-const, so one list can serve visitors that read the members and
  // visitors that change them.
  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    // The string is the key the visitor receives, separate from the member's name.
    v("PatrolReamingDistance", r.PatrolReamingDistance);
    v("SeekPlayerReamingDistance", r.SeekPlayerReamingDistance);
    v("LookAtShootSpeedRotation", r.LookAtShootSpeedRotation);
    v("LookAtShootErrorAngle", r.LookAtShootErrorAngle);
    v("SeePlayerDistance", r.SeePlayerDistance);
    v("SeePlayerAngle", r.SeePlayerAngle);
    v("PatrolRadius", r.PatrolRadius);
  }
};

}  // namespace game

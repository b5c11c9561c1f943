#pragma once
// GameplaySignals: match events shared between the match services and the application.

#include <cstdint>

namespace engine {
class GameObject;
}

namespace game {

struct GameplaySignals {
  struct Disconnect {};
  struct AddXp {
    float Value = 0;  // experience to add
  };
  struct LevelUp {
    int32_t Level = 0;  // the new level
  };
  struct MyPlayerCreated {
    engine::GameObject* Player = nullptr;  // the local player's scene object
  };
  struct UpdateLeaderboard {};
  struct NpcRemove {
    uint8_t SpawnIndex = 0;  // the bot's spawn slot
  };
  struct Lose {
    int32_t PlayerWin = 0;  // actor number of the owner of the character that died
  };
};

}  // namespace game

#pragma once
// PlayerTopBarController: the menu's level bar: the level counted from 1, "xp/upper" and a bar between the
// level's bounds. A snapshot: the menu scene is rebuilt on every return to it.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include "game/cloud/DataHolder.h"
#include "game/cloud/LevelConfig.h"
#include "game/cloud/PlayerGamestate.h"

#include <memory>
#include <string>

namespace game {

class PlayerTopBarController : public engine::Component {
 public:
  engine::Handle<engine::Text> Level;
  engine::Handle<engine::Text> XpDescription;
  engine::Handle<engine::Slider> Life;  // shows experience

  static void Fields(engine::FieldVisitor& f, PlayerTopBarController& c) {
    f("Level", c.Level);
    f("XpDescription", c.XpDescription);
    f("Life", c.Life);
  }
  void Construct(PlayerGamestate* playerGamestate, DataHolder* dataHolder) {
    _playerGamestate = playerGamestate;
    _dataHolder = dataHolder;
  }
  void OnCreated() override;
  void UpdatePlayerInfo();

  // The "{0}/{1}" text: experience cut toward zero, and the upper bound as a float prints by default.
  static std::string Describe(float xp, float upper);

 private:
  PlayerGamestate* _playerGamestate = nullptr;
  DataHolder* _dataHolder = nullptr;
  std::shared_ptr<LevelConfig> _levelConfig;
};

}  // namespace game

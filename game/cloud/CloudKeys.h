#pragma once
// CloudKeys: the names of the two entries the game keeps in the cloud.

#include "game/cloud/DataHolder.h"

#include <string>

namespace game {

class CloudKeys {
 public:
  // User-data key of the player record.
  static constexpr const char* BasePlayerGamestate = "base_player_gamestate";

  // Title-data key of this version's title configuration: "dataholder" then the version text.
  static std::string DataholderKey() { return DataHolder::TitleDataKey(ARENA_VERSION); }
};

}  // namespace game

#pragma once
// PropertiesNameModel: the keys of the shared room and player properties.

namespace game {

struct PropertiesNameModel {
  static constexpr const char* Level = "l";    // room: int32 level bracket of the creator (level / 10)
  static constexpr const char* Mode = "m";     // room: int32 game mode
  static constexpr const char* RedKey = "R";   // room: int32 players on team Red
  static constexpr const char* BlueKey = "B";  // room: int32 players on team Blue
  static constexpr const char* Team = "T";     // player: "R" or "B"; absent or empty means no team yet
};

}  // namespace game

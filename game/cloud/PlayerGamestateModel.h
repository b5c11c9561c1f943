#pragma once
// PlayerGamestateModel: the player record and its local copy. Its behaviour arrives with its feature.

namespace game {

class PlayerGamestateModel {};

}  // namespace game

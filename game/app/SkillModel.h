#pragma once
// SkillModel: the skill tree screen's state. Its behaviour arrives with its feature.

namespace game {

class SkillModel {};

}  // namespace game

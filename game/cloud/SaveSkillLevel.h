#pragma once
// SaveSkillLevel: the bought level of one skill in the player record; -1 means not bought.

#include <string>
#include <string_view>

namespace game {

struct SaveSkillLevel {
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Models.SaveSkillLevel";

  std::string Type;
  int Level = 0;  // made empty (by the reader) a level starts at 0

  SaveSkillLevel() = default;
  // Made for a skill, an entry starts locked.
  explicit SaveSkillLevel(std::string type) : Type(std::move(type)), Level(-1) {}

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Type", r.Type);
    v("Level", r.Level);
  }

  bool operator==(const SaveSkillLevel&) const = default;
};

}  // namespace game

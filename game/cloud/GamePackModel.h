#pragma once
// GamePackModel: the start pack picked for the next match, in memory until the application ends; -1 until
// a pick, which the match treats as no pack.

namespace game {

class GamePackModel {
 public:
  static constexpr int kNone = -1;
  int Pack = kNone;
};

}  // namespace game

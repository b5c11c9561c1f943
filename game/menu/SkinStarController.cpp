/*
 * Redraws a star line from its value and counts lit stars by comparing sprites.
 */
#include "game/menu/SkinStarController.h"

namespace game {

void SkinStarController::SetLine(std::vector<engine::Handle<engine::Image>>& line, int value) {
  // Clearing the whole line first lets a lower value put stars out.
  for (auto& star : line) {
    if (!star) continue;
    star->sprite = Off;
    star->color = OffColor;
  }
  // The value is clamped to the line: of three stars, 2 lights the first two, 5 all, -1 none.
  for (int i = 0; i < value && i < static_cast<int>(line.size()); ++i) {
    if (!line[i]) continue;
    line[i]->sprite = On;
    line[i]->color = OnColor;
  }
}

int SkinStarController::Lit(const std::vector<engine::Handle<engine::Image>>& line, const std::string& on) {
  int lit = 0;
  for (const auto& star : line) {
    if (star && star->sprite == on) ++lit;
  }
  return lit;
}

}  // namespace game

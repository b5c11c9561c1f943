/*
 * Fills or empties one leaderboard row; GlobalLeaderboardController empties its rows first, then
 * calls Enabled and Init for each place it fills, since Init leaves Content as it is.
 */
#include "game/menu/LeaderboardFieldController.h"

#include "game/ui/CompositeFormat.h"

#include "engine/core/GameObject.h"

namespace game {

void LeaderboardFieldController::Init(int place, const std::string& nick, int wins, bool you) {
  _you = you;
  if (Place) Place->SetText(CompositeFormat("{0}.", {std::to_string(place)}));
  if (Nick) Nick->SetText(nick);
  if (Wins) Wins->SetText(std::to_string(wins));
  if (auto* mark = You.Get()) mark->SetActive(you);
}

void LeaderboardFieldController::Enabled() {
  if (auto* content = Content.Get()) content->SetActive(true);
}

void LeaderboardFieldController::Disabled() {
  // Cleared with the mark, so IsYou does not answer for an earlier entry.
  _you = false;
  if (auto* content = Content.Get()) content->SetActive(false);
  if (auto* mark = You.Get()) mark->SetActive(false);
}

}  // namespace game

#pragma once
// PlayerGamestateModel: what the run knows about the player record beyond the record itself: whether a save
// still waits for the backend's confirmation, the display name from the login, and the one pending delayed
// send (dropped with the model).

#include "engine/timing/Lifetime.h"
#include "engine/timing/TweenHandle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class PlayerGamestateModel {
 public:
  // A save has been made that the backend has not yet confirmed.
  bool ShouldSendPlayerGamestate = false;
  // The display name the backend returned at login; empty when the player never set one.
  std::string CloudNick;
  // The backend's identifier of the player from the login; leaderboards list a player without a display
  // name under it.
  std::string PlayerId;

  // Counts saves, so a send's confirmation can tell whether a later save is still on its way.
  std::uint64_t SaveCount() const { return _saveCount; }
  void CountSave() { ++_saveCount; }

  // Replaces the pending delayed send (killing the earlier one, if any).
  void SetPendingSend(engine::TweenHandle send) {
    CancelPendingSend();
    _pendingSend = send;
  }
  void CancelPendingSend() { _pendingSend.Kill(); }
  bool HasPendingSend() const { return _pendingSend.IsActive(); }
  // Expires with the model: delayed sends and late replies check it.
  std::weak_ptr<const void> Token() const { return _lifetime.Token(); }

 private:
  std::uint64_t _saveCount = 0;
  engine::TweenHandle _pendingSend;
  engine::Lifetime _lifetime;
};

}  // namespace game

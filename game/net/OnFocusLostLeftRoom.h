#pragma once
// OnFocusLostLeftRoom: in the match scene, drops the connection when the application loses focus or is
// paused, so that nobody plays against a character left standing.

#include "engine/core/Component.h"

namespace game {

class IRealtime;

class OnFocusLostLeftRoom : public engine::Component {
 public:
  void Construct(IRealtime& realtime) { _realtime = &realtime; }
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;
  // Disconnects entirely (not merely leaving the room) when in a room; otherwise nothing.
  void LeftRoom();

 private:
  IRealtime* _realtime = nullptr;
};

}  // namespace game

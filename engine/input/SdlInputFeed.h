#pragma once
// SdlInputFeed: turns SDL keyboard, mouse, touch and quit events into Input state.

#include "engine/input/Input.h"

union SDL_Event;

namespace engine {

class SdlInputFeed {
 public:
  // Window size in pixels is needed because SDL reports touches in 0..1 coordinates.
  static void Apply(Input& input, const SDL_Event& event, int windowWidth, int windowHeight);
  static Key TranslateKey(int sdlKeycode);
};

}  // namespace engine

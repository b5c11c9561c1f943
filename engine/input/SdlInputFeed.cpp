/*
 * Maps each SDL event to calls on the given Input and keeps no state of its own. Mouse and finger
 * input take separate routes: mouse events that SDL synthesises from touches are dropped, so one
 * tap is not counted twice. Key events pass through TranslateKey first, and event types not
 * handled here are ignored.
 */
#include "engine/input/SdlInputFeed.h"

#include <SDL.h>

namespace engine {

Key SdlInputFeed::TranslateKey(int sym) {
  // Relies on both SDL and Key listing the letters without gaps: SDLK_c - SDLK_a is 2, and Key::A
  // + 2 is Key::C. The digit and F-key ranges below work the same way, so reordering Key breaks
  // them.
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Enter;
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_AC_BACK:
      return Key::Back;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    default:
      return Key::Unknown;
  }
}

void SdlInputFeed::Apply(Input& input, const SDL_Event& e, int width, int height) {
  switch (e.type) {
    case SDL_QUIT:
      input.RequestQuit();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Keys without a mapping go in as Key::Unknown, which SetKey ignores, and it also filters
      // SDL's repeated key-downs.
      input.SetKey(TranslateKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      // Touches also arrive as synthetic mouse events; they are handled as touches instead.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.SetMousePosition(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // Other buttons become -1, which SetMouseButton rejects, though their position is still
      // taken over.
      int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                   : e.button.button == SDL_BUTTON_RIGHT  ? 1
                   : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                          : -1;
      // Position first, because SetMouseButton stamps its pointer event with the stored one.
      input.SetMousePosition(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      input.SetMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL:
      input.AddWheel(static_cast<float>(e.wheel.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Keeping the low 31 bits makes the id non-negative, so a finger can never be mistaken for
      // kMousePointer, which is -1.
      const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
      // With a width of 1920, a finger at 0.25 lands at pixel 480.
      const float x = e.tfinger.x * static_cast<float>(width);
      const float y = e.tfinger.y * static_cast<float>(height);
      if (e.type == SDL_FINGERDOWN) input.TouchDown(id, x, y);
      if (e.type == SDL_FINGERMOTION) input.TouchMove(id, x, y);
      if (e.type == SDL_FINGERUP) input.TouchUp(id, x, y);
      break;
    }
    default:
      break;
  }
}

}  // namespace engine

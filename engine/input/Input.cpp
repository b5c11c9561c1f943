/*
 * Folds a stream of key, mouse and touch calls into state that can be polled at leisure during a
 * frame. Held flags last until the matching release, while edge flags and pointer events last
 * until BeginFrame. BeginFrame therefore has to run before the frame's events are fed in, since it
 * erases whatever came earlier. The left mouse button and touches share one ordered pointer list;
 * the other buttons show up only in the button queries.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

// Held keys and buttons, the mouse position and the live touches survive, so a key kept down stays
// held without a second down edge.
void Input::BeginFrame() {
  _down.reset();
  _up.reset();
  _buttonDown.fill(false);
  _buttonUp.fill(false);
  _wheel = 0.0f;
  _quit = false;
  _pointerEvents.clear();
}

void Input::SetKey(Key key, bool down) {
  // Unmapped keys arrive as Unknown and would all share one bit; Count and above lie outside the
  // bitsets.
  if (key == Key::Unknown || key >= Key::Count) return;
  const std::size_t i = Index(key);
  if (down == _held[i]) return;  // key repeat
  _held[i] = down;
  if (down) {
    _down[i] = true;
  } else {
    _up[i] = true;
  }
}

bool Input::GetKey(Key key) const {
  return key < Key::Count && _held[Index(key)];
}
bool Input::GetKeyDown(Key key) const {
  return key < Key::Count && _down[Index(key)];
}
bool Input::GetKeyUp(Key key) const {
  return key < Key::Count && _up[Index(key)];
}

float Input::GetAxisRaw(std::string_view axis) const {
  Key negA = Key::Unknown, negB = Key::Unknown, posA = Key::Unknown, posB = Key::Unknown;
  if (axis == "Horizontal") {
    negA = Key::A, negB = Key::Left, posA = Key::D, posB = Key::Right;
  } else if (axis == "Vertical") {
    negA = Key::S, negB = Key::Down, posA = Key::W, posB = Key::Up;
  } else {
    return 0.0f;
  }
  // Two keys for the same side count once: A with Left gives -1, not -2, and adding D gives 1 - 1
  // = 0.
  const float negative = GetKey(negA) || GetKey(negB) ? 1.0f : 0.0f;
  const float positive = GetKey(posA) || GetKey(posB) ? 1.0f : 0.0f;
  return positive - negative;
}

void Input::SetMousePosition(float x, float y) {
  if (x == _mouseX && y == _mouseY) return;
  _mouseX = x;
  _mouseY = y;
  // Moves are recorded only during a left-button drag; hovering changes just the stored position.
  if (_buttonHeld[0]) _pointerEvents.push_back({kMousePointer, PointerPhase::Move, x, y});
}

void Input::SetMouseButton(int button, bool down) {
  if (!ValidButton(button) || _buttonHeld[button] == down) return;
  _buttonHeld[button] = down;
  (down ? _buttonDown : _buttonUp)[button] = true;
  if (button == 0) {
    // The event carries the last stored position, so SetMousePosition must come before the button
    // change.
    _pointerEvents.push_back({kMousePointer, down ? PointerPhase::Down : PointerPhase::Up, _mouseX, _mouseY});
  }
}

bool Input::GetMouseButton(int button) const {
  return ValidButton(button) && _buttonHeld[button];
}
bool Input::GetMouseButtonDown(int button) const {
  return ValidButton(button) && _buttonDown[button];
}
bool Input::GetMouseButtonUp(int button) const {
  return ValidButton(button) && _buttonUp[button];
}

void Input::TouchDown(int id, float x, float y) {
  auto it = std::find_if(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.id == id; });
  // A second down for a tracked id becomes a move, which keeps ids unique in _touches and gives
  // each Down one Up.
  if (it != _touches.end()) {
    TouchMove(id, x, y);
    return;
  }
  _touches.push_back({id, x, y});
  _pointerEvents.push_back({id, PointerPhase::Down, x, y});
}

void Input::TouchMove(int id, float x, float y) {
  auto it = std::find_if(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.id == id; });
  // Ids without a preceding down are ignored, so no Move is queued for a touch that never began.
  if (it == _touches.end()) return;
  it->x = x;
  it->y = y;
  _pointerEvents.push_back({id, PointerPhase::Move, x, y});
}

void Input::TouchUp(int id, float x, float y) {
  auto it = std::find_if(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.id == id; });
  if (it == _touches.end()) return;
  _touches.erase(it);
  _pointerEvents.push_back({id, PointerPhase::Up, x, y});
}

}  // namespace engine

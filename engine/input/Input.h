#pragma once
// Input: what the keyboard, mouse and touch screen did this frame, plus the named axes built on the keys.
// The window feeds it from SDL events; tests and the autoplay script set it directly through the same calls.

#include <array>
#include <bitset>
#include <string_view>
#include <vector>

#include "engine/input/Key.h"

namespace engine {

enum class PointerPhase { Down, Move, Up };

// One pointer event in screen pixels (origin top-left, y down). The mouse's left button is pointer
// kMousePointer.
struct PointerEvent {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  float x = 0.0f;
  float y = 0.0f;
};

struct Touch {
  int id = 0;
  float x = 0.0f;
  float y = 0.0f;
};

class Input {
 public:
  static constexpr int kMousePointer = -1;
  static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle

  // Starts a new frame: forgets the previous frame's presses, releases and pointer events.
  void BeginFrame();

  void SetKey(Key key, bool down);
  bool GetKey(Key key) const;      // held now
  bool GetKeyDown(Key key) const;  // went down this frame (stays true if it also went up again)
  bool GetKeyUp(Key key) const;    // went up this frame

  // "Horizontal" (A/D, Left/Right) and "Vertical" (S/W, Down/Up): raw -1, 0 or 1; opposite keys cancel.
  // Unknown axis names read 0.
  float GetAxisRaw(std::string_view axis) const;
  float GetAxis(std::string_view axis) const { return GetAxisRaw(axis); }

  void SetMousePosition(float x, float y);
  void SetMouseButton(int button, bool down);
  void AddWheel(float dy) { _wheel += dy; }
  float MouseX() const { return _mouseX; }
  float MouseY() const { return _mouseY; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  float Wheel() const { return _wheel; }

  void TouchDown(int id, float x, float y);
  void TouchMove(int id, float x, float y);
  void TouchUp(int id, float x, float y);
  const std::vector<Touch>& Touches() const { return _touches; }

  // Pointer events of this frame in arrival order: mouse left button and touches alike.
  const std::vector<PointerEvent>& PointerEvents() const { return _pointerEvents; }

  // Cleared at every BeginFrame; set when the window asks to close (for the app loop).
  bool QuitRequested() const { return _quit; }
  void RequestQuit() { _quit = true; }

 private:
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  bool ValidButton(int button) const { return button >= 0 && button < kMouseButtons; }

  std::bitset<static_cast<std::size_t>(Key::Count)> _held;
  std::bitset<static_cast<std::size_t>(Key::Count)> _down;
  std::bitset<static_cast<std::size_t>(Key::Count)> _up;
  std::array<bool, kMouseButtons> _buttonHeld{};
  std::array<bool, kMouseButtons> _buttonDown{};
  std::array<bool, kMouseButtons> _buttonUp{};
  float _mouseX = 0.0f;
  float _mouseY = 0.0f;
  float _wheel = 0.0f;
  bool _quit = false;
  std::vector<Touch> _touches;
  std::vector<PointerEvent> _pointerEvents;
};

}  // namespace engine

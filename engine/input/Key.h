#pragma once
// Key: the keys the game reads, independent of the window system; names are "A".."Z", "0".."9", "Space", ...

#include <cstdint>
#include <string_view>

namespace engine {

enum class Key : std::uint8_t {
  Unknown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Enter,
  Escape,
  Tab,
  Backspace,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Up,
  Down,
  Left,
  Right,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Back,  // the phone's back button
  Count
};

// Case-insensitive; the digits "1" etc. name the number-row keys. Unknown names give Key::Unknown.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

}  // namespace engine

#pragma once
// WindowManager: the stack of open windows and popups. Its behaviour arrives with its feature.

namespace game {

class WindowManager {};

}  // namespace game

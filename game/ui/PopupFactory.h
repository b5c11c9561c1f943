#pragma once
// PopupFactory: creates popups from their templates. Its behaviour arrives with its feature.

namespace game {

class PopupFactory {};

}  // namespace game

#pragma once
// HackerDetectionManager: cheat-detection checks at start-up. Its behaviour arrives with its feature.

namespace game {

class HackerDetectionManager {};

}  // namespace game

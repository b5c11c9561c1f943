#pragma once
// HackerService: cheat-detection service. Its behaviour arrives with its feature.

namespace game {

class HackerService {};

}  // namespace game

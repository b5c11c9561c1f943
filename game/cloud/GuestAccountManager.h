#pragma once
// GuestAccountManager: the guest identity kept on the device. Its behaviour arrives with its feature.

namespace game {

class GuestAccountManager {};

}  // namespace game

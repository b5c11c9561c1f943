#pragma once
// SharedObjectOwnershipService: hands shared objects to the least-loaded player. Its behaviour arrives with
// its feature.

namespace game {

class SharedObjectOwnershipService {};

}  // namespace game

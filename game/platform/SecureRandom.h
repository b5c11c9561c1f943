#pragma once
// SecureRandom: bytes from the operating system's secure generator, for identities the game mints itself.

#include <cstddef>

namespace game {

class SecureRandom {
 public:
  // Fills `size` bytes at `out`; throws std::runtime_error when no secure generator can be had.
  static void Fill(unsigned char* out, std::size_t size);
};

}  // namespace game

/*
 * Fills a caller's buffer with random bytes from libsodium.
 */
#include "game/platform/SecureRandom.h"

#include <sodium.h>

#include <stdexcept>

namespace game {

void SecureRandom::Fill(unsigned char* out, std::size_t size) {
  // Repeating sodium_init is harmless: it returns 1 once started, and only a negative result is a
  // failure.
  if (sodium_init() < 0) throw std::runtime_error("SecureRandom: libsodium could not start");
  randombytes_buf(out, size);
}

}  // namespace game

/*
 * Makes random tickets, hashes them for lookup and compares secrets, all with libsodium and
 * without keeping state. sodium_init is not called here.
 */
#include "backend/server/SessionTickets.h"

#include <sodium.h>

namespace backend {

std::string SessionTickets::NewTicket() {
  unsigned char bytes[kTicketBytes];
  randombytes_buf(bytes, sizeof bytes);
  // Two digits a byte plus the closing zero that sodium_bin2hex writes: 65 characters for 32
  // bytes.
  char hex[kTicketBytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

std::string SessionTickets::Hash(const std::string& ticket) {
  if (ticket.size() != kTicketBytes * 2) return {};
  for (char c : ticket) {
    // NewTicket emits lower-case digits only, so an upper-case spelling is refused rather than
    // hashed to a different value.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  }
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(ticket.data()),
                     ticket.size(), nullptr, 0);
  // The digest is raw bytes and may contain zeros, so its length is passed explicitly.
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool SessionTickets::SameSecret(const std::string& a, const std::string& b) {
  // Hashing first gives equal lengths, so neither the length nor the first difference leaks through timing.
  unsigned char da[crypto_generichash_BYTES];
  unsigned char db[crypto_generichash_BYTES];
  crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char*>(a.data()), a.size(), nullptr, 0);
  crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char*>(b.data()), b.size(), nullptr, 0);
  return sodium_memcmp(da, db, sizeof da) == 0;
}

}  // namespace backend

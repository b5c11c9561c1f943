#pragma once
// SessionTickets: 256-bit random session tickets (sent as 64 hex digits) and the hash under which the service
// stores them, so a copy of the database holds no usable ticket. Also the constant-time admin key check.

#include <string>

namespace backend {

class SessionTickets {
 public:
  static constexpr size_t kTicketBytes = 32;

  static std::string NewTicket();
  // 32-byte BLAKE2b digest of the ticket text; empty when the text is not a well-formed ticket.
  static std::string Hash(const std::string& ticket);
  // Compares in time independent of where the texts differ.
  static bool SameSecret(const std::string& a, const std::string& b);
};

}  // namespace backend

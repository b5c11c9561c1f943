/*
 * Decodes the fields of a binary result: byte strings by their explicit length, since they may
 * hold NULs, and integers of any width widened to int64_t.
 */
#include "backend/storage/PgResult.h"

#include <fmt/format.h>

namespace backend {

std::string PgResult::Text(int row, int column) const {
  return std::string(PQgetvalue(_result, row, column),
                     static_cast<size_t>(PQgetlength(_result, row, column)));
}

int64_t PgResult::Int(int row, int column) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(PQgetvalue(_result, row, column));
  const int length = PQgetlength(_result, row, column);
  if (length != 2 && length != 4 && length != 8) {
    throw PgError(fmt::format("column {} is not an integer ({} bytes)", column, length));
  }
  // Binary integers arrive big-endian; the top byte carries the sign.
  uint64_t value = 0;
  for (int i = 0; i < length; ++i) value = (value << 8) | bytes[i];
  const int unusedBits = 64 - 8 * length;
  if (unusedBits > 0) {
    // Moves the sign bit to the top and shifts back to extend it: a smallint ff fe is 65534 before
    // and -2 after, with 48 unused bits.
    return static_cast<int64_t>(value << unusedBits) >> unusedBits;
  }
  return static_cast<int64_t>(value);
}

int64_t PgResult::Affected() const {
  const char* text = PQcmdTuples(_result);
  // PQcmdTuples gives an empty string for commands without a row count.
  return text && *text ? std::stoll(text) : 0;
}

}  // namespace backend

// libFuzzer target for the realtime message decoder: any bytes must decode or fail cleanly, within the
// allocation limit, and whatever decodes must encode back to bytes that decode to the same encoding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "realtime/protocol/MessageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<realtime::Message> messages;
  std::string error;
  realtime::MessageCodec::Decode(reinterpret_cast<const char*>(data), size, &messages, &error);
  for (const realtime::Message& message : messages) {
    const std::string once = realtime::MessageCodec::Encode(message);
    std::vector<realtime::Message> again;
    if (!realtime::MessageCodec::Decode(once.data(), once.size(), &again, &error) || again.size() != 1) std::abort();
    // Bytes, not values, are compared: a NaN float is not equal to itself.
    if (realtime::MessageCodec::Encode(again[0]) != once) std::abort();
  }
  return 0;
}

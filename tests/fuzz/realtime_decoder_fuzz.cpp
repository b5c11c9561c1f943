// libFuzzer target for the realtime message decoder: any bytes must decode or fail cleanly, within the
// allocation limit, and whatever decodes must encode back to bytes that decode to the same encoding. The
// declared reading (as the server and the client read) is held to the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "realtime/protocol/MessageCodec.h"

namespace {

// Reads the packet as one side's declared messages; each one read must survive a round trip byte for byte.
template <typename Variant>
void CheckDeclared(const char* data, size_t size) {
  realtime::PacketReader reader(data, size);
  Variant message;
  std::string error;
  while (!reader.Done() && reader.Next(&message, &error)) {
    const std::string once =
        std::visit([](const auto& m) { return realtime::MessageCodec::Encode(m); }, message);
    realtime::PacketReader again(once.data(), once.size());
    Variant copy;
    if (!again.Next(&copy, &error) || !again.Done()) std::abort();
    if (std::visit([](const auto& m) { return realtime::MessageCodec::Encode(m); }, copy) != once)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  std::vector<realtime::Message> messages;
  std::string error;
  realtime::MessageCodec::Decode(bytes, size, &messages, &error);
  for (const realtime::Message& message : messages) {
    const std::string once = realtime::MessageCodec::Encode(message);
    std::vector<realtime::Message> again;
    if (!realtime::MessageCodec::Decode(once.data(), once.size(), &again, &error) || again.size() != 1)
      std::abort();
    // Bytes, not values, are compared: a NaN float is not equal to itself.
    if (realtime::MessageCodec::Encode(again[0]) != once) std::abort();
  }
  CheckDeclared<realtime::msg::ClientMessage>(bytes, size);
  CheckDeclared<realtime::msg::ServerMessage>(bytes, size);
  return 0;
}

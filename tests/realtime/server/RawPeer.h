#pragma once
// RawPeer: a bare ENet peer that sends whatever bytes a test gives it, to play a hostile or broken client.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "realtime/protocol/MessageCodec.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace realtime::test {

class RawPeer {
 public:
  explicit RawPeer(uint16_t port);
  ~RawPeer();
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  bool Connected() const { return _connected; }
  void SendBytes(uint8_t channel, const std::string& bytes);
  // Any message, even one no declaration allows.
  void Send(const Message& message, uint8_t channel = kReliableChannel);
  template <DeclaredMessage T>
  void Send(const T& message, uint8_t channel = kReliableChannel) {
    SendBytes(channel, MessageCodec::Encode(message));
  }
  // Services the connection until a message with `op` arrives; true and the message when it did.
  bool WaitFor(Op op, Message* out = nullptr,
               std::chrono::milliseconds deadline = std::chrono::milliseconds(3000));
  // The same, read as its declaration; false also when it does not match it.
  template <DeclaredMessage T>
  bool WaitFor(T* out, std::chrono::milliseconds deadline = std::chrono::milliseconds(3000)) {
    Message generic;
    std::string error;
    return WaitFor(T::kOp, &generic, deadline) &&
           MessageCodec::DecodeOne(MessageCodec::Encode(generic), out, &error);
  }
  // Services until the server ends the connection; true with the disconnect data when it did.
  bool WaitForDisconnect(uint32_t* data,
                         std::chrono::milliseconds deadline = std::chrono::milliseconds(3000));

  std::vector<Message> received;

 private:
  bool ServiceOnce(int waitMs);
  ENetHost* _host = nullptr;
  ENetPeer* _peer = nullptr;
  bool _connected = false;
  bool _disconnected = false;
  uint32_t _disconnectData = 0;
  size_t _seen = 0;
};

}  // namespace realtime::test

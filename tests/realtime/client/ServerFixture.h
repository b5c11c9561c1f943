#pragma once
// ServerFixture: a real realtime server on a free loopback port for each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "realtime/server/RealtimeServer.h"

namespace realtime::test {

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override { StartServer(RealtimeServerOptions{}); }

  void StartServer(RealtimeServerOptions options) {
    options.port = 0;
    server = std::make_unique<RealtimeServer>(options);
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    port = server->Port();
  }

  std::unique_ptr<RealtimeServer> server;
  uint16_t port = 0;
};

}  // namespace realtime::test

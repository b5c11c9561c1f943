/*
 * Runs RealtimeSettings::Parse over a table of addresses and checks the host and port of the good
 * ones and the refusal of the others.
 */
#include <gtest/gtest.h>

#include "game/platform/RealtimeSettings.h"

namespace game {
namespace {

TEST(RealtimeSettingsTest, ReadsHostAndPortAndRefusesAnythingElse) {
  struct Case {
    const char* address;
    bool ok;
    const char* host;
    uint16_t port;
  };
  // Ports 1 and 65535 are the accepted ends of the range, with 0 and 65536 just outside it. An
  // IPv6 host keeps its brackets.
  const Case cases[] = {{"127.0.0.1:7351", true, "127.0.0.1", 7351},
                        {"localhost:1", true, "localhost", 1},
                        {"[::1]:65535", true, "[::1]", 65535},
                        {"127.0.0.1", false, "", 0},
                        {":7351", false, "", 0},
                        {"host:", false, "", 0},
                        {"host:0", false, "", 0},
                        {"host:65536", false, "", 0},
                        {"host:73x", false, "", 0},
                        {"host:-1", false, "", 0}};
  for (const auto& c : cases) {
    // Fresh settings for each case, so a port from an earlier case cannot spoil the check for 0.
    RealtimeSettings settings;
    EXPECT_EQ(settings.Parse(c.address), c.ok) << c.address;
    if (!c.ok) {
      EXPECT_EQ(settings.Port, 0) << c.address;  // unchanged
      continue;
    }
    EXPECT_EQ(settings.Host, c.host);
    EXPECT_EQ(settings.Port, c.port);
  }
}

}  // namespace
}  // namespace game

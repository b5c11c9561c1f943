#pragma once
// AppOptions: what the command line chose for this run of the client.

#include <filesystem>
#include <string>

namespace game {

struct AppOptions {
  std::filesystem::path contentDir;
  std::filesystem::path profileDir;
  std::string backendUrl;       // empty: start the embedded backend
  std::string realtimeAddress;  // empty: start the embedded realtime service
  bool headless = false;
  bool autoplay = false;
};

}  // namespace game

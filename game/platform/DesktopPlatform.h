#pragma once
// DesktopPlatform: the application facts and device network of a desktop run. A desktop always has its
// loopback network, so it reports a local network; opening an address is logged, not executed.

#include "game/platform/IApplicationFacts.h"
#include "game/platform/IDeviceNetwork.h"

#include "engine/log/Log.h"

namespace game {

class DesktopPlatform : public IApplicationFacts, public IDeviceNetwork {
 public:
  static constexpr const char* ApplicationIdentifier = "com.arena.game";

  std::string Identifier() const override { return ApplicationIdentifier; }
  void OpenUrl(const std::string& url) override { engine::log::Info("DesktopPlatform: open {}", url); }
  void SetRunInBackground(bool run) override { _runInBackground = run; }
  bool RunInBackground() const { return _runInBackground; }
  NetworkReachability Reachability() const override { return NetworkReachability::ViaLocalAreaNetwork; }

 private:
  bool _runInBackground = true;
};

}  // namespace game

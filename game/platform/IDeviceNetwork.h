#pragma once
// IDeviceNetwork: whether the device has a network at all (it says nothing about the services).

namespace game {

enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

class IDeviceNetwork {
 public:
  virtual ~IDeviceNetwork() = default;
  virtual NetworkReachability Reachability() const = 0;
};

}  // namespace game

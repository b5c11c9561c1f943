#pragma once
// EnetRuntime: initialises the ENet library once per process before the first host is made.

namespace realtime {

class EnetRuntime {
 public:
  // True when ENet is ready; safe from any thread, any number of times.
  static bool Ensure();
};

}  // namespace realtime

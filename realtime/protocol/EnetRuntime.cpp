#include "realtime/protocol/EnetRuntime.h"

#include <enet/enet.h>

namespace realtime {

bool EnetRuntime::Ensure() {
  // Function-local static: initialised once, thread-safe, released at exit.
  struct Runtime {
    bool ok = enet_initialize() == 0;
    ~Runtime() {
      if (ok) enet_deinitialize();
    }
  };
  static Runtime runtime;
  return runtime.ok;
}

}  // namespace realtime

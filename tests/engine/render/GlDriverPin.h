#pragma once
// GlDriverPin: keeps Mesa's driver libraries loaded for the whole test process. SDL unloads them when the
// last window closes, and allocations Mesa keeps for its lifetime would then show up in the leak checker
// as leaks from an unknown module; pinned, they stay attributable and real leaks still surface.

#include <dlfcn.h>

#include <initializer_list>

namespace engine::testing {

inline const bool kGlDriversPinned = [] {
  for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libGL.so.1", "libEGL.so.1"}) {
    dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
  }
  dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
  return true;
}();

}  // namespace engine::testing

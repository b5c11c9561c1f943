#pragma once
// AllocationCounter: counts heap allocations made by the whole program (operator new is replaced in
// AllocationCounter.cpp), so a benchmark can report allocations per frame next to its time.

#include <cstdint>

namespace engine {

class AllocationCounter {
 public:
  static std::uint64_t Count();
};

}  // namespace engine

#pragma once
// RoutineRunner: runs routines for their owners and resumes each due one once per Tick, in start order.
//
// Rules the frame loop relies on:
// - Start runs the routine at once up to its first suspension; it is resumed from the next Tick on, also
//   when it was started during a Tick (by another routine, say).
// - A routine whose owner token has expired is destroyed without being resumed again.
// - Stop and StopAll are safe from inside a routine, including for the routine that calls them: the
//   stopped routine is never resumed again and its frame is destroyed once it is no longer running
//   (a routine that stops itself goes on to its next co_await, then ends there).
// - Waits count the Ticks after the one in which they began: WaitSeconds(1) awaited during Tick k ends in
//   the first later Tick where the summed game dt reaches 1 s.
// Main thread only.

#include "engine/timing/Routine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

using RoutineId = std::uint64_t;  // 0 is never a routine

class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // An empty owner token means "no owner": the routine runs until it ends or is stopped.
  // Returns 0 when the routine finished (or failed) during its first segment.
  RoutineId Start(Routine routine, std::weak_ptr<const void> ownerToken = {}, const void* ownerKey = nullptr);
  // False when the routine already ended or was stopped.
  bool Stop(RoutineId id);
  void StopAll(const void* ownerKey);
  void Tick(float dt, float unscaledDt);

  bool IsRunning(RoutineId id) const;
  // Routines that are still going (not ended, not stopped, owner alive).
  std::size_t Count() const;

 private:
  struct Entry {
    RoutineId id = 0;
    Routine routine;
    std::weak_ptr<const void> owner;
    bool owned = false;
    const void* ownerKey = nullptr;
    std::uint64_t firstTick = 0;  // not resumed before this Tick number
    bool stopped = false;
  };

  bool Live(const Entry& entry) const;
  bool Busy() const;
  bool WaitIsOver(std::size_t index, float dt, float unscaledDt);
  // Resumes one entry's chain; returns false when the routine ended, failed or was stopped meanwhile.
  bool Resume(std::size_t index);
  void Sweep();

  std::vector<Entry> _entries;
  std::vector<Entry> _sweepBuffer;  // reused by Sweep, so that a frame allocates nothing to sweep
  RoutineId _nextId = 1;
  std::uint64_t _tick = 0;
  int _ticking = 0;
  int _running = 0;  // routines being resumed right now (Start can nest)
};

}  // namespace engine

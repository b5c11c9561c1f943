#include "engine/timing/RoutineRunner.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace engine {

namespace {

// Summed float frame times drift; a wait that is due within this margin counts as due.
constexpr double kTimeEpsilon = 1e-6;

bool IsEmptyToken(const std::weak_ptr<const void>& token) {
  std::weak_ptr<const void> empty;
  return !token.owner_before(empty) && !empty.owner_before(token);
}

std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

RoutineRunner::~RoutineRunner() {
  // Destroy the frames after the list is empty, so destructors running in them find a consistent runner.
  auto entries = std::move(_entries);
  _entries.clear();
}

RoutineId RoutineRunner::Start(Routine routine, std::weak_ptr<const void> ownerToken, const void* ownerKey) {
  if (routine.Done()) return 0;
  Entry entry;
  entry.owned = !IsEmptyToken(ownerToken);
  if (entry.owned && ownerToken.expired()) return 0;
  entry.id = _nextId++;
  entry.routine = std::move(routine);
  entry.owner = std::move(ownerToken);
  entry.ownerKey = ownerKey;
  entry.firstTick = _tick + 1;
  const RoutineId id = entry.id;
  _entries.push_back(std::move(entry));
  const bool goesOn = Resume(_entries.size() - 1);
  if (!Busy()) Sweep();
  return goesOn ? id : 0;
}

bool RoutineRunner::Stop(RoutineId id) {
  auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id; });
  if (it == _entries.end() || !Live(*it)) return false;
  it->stopped = true;
  if (!Busy()) Sweep();
  return true;
}

void RoutineRunner::StopAll(const void* ownerKey) {
  if (ownerKey == nullptr) return;
  for (Entry& entry : _entries) {
    if (entry.ownerKey == ownerKey) entry.stopped = true;
  }
  if (!Busy()) Sweep();
}

void RoutineRunner::Tick(float dt, float unscaledDt) {
  ++_tick;
  ++_ticking;
  // Routines started during this Tick sit past `count` and wait for the next one.
  const std::size_t count = _entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& entry = _entries[i];
    if (!Live(entry) || entry.firstTick > _tick) continue;
    if (!WaitIsOver(i, dt, unscaledDt)) continue;
    Resume(i);
  }
  --_ticking;
  if (!Busy()) Sweep();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
  return std::any_of(_entries.begin(), _entries.end(),
                     [this, id](const Entry& e) { return e.id == id && Live(e); });
}

std::size_t RoutineRunner::Count() const {
  return static_cast<std::size_t>(
      std::count_if(_entries.begin(), _entries.end(), [this](const Entry& e) { return Live(e); }));
}

bool RoutineRunner::Live(const Entry& entry) const {
  return !entry.stopped && !(entry.owned && entry.owner.expired());
}

bool RoutineRunner::Busy() const {
  return _ticking > 0 || _running > 0;
}

bool RoutineRunner::WaitIsOver(std::size_t index, float dt, float unscaledDt) {
  // The wait lives in the coroutine frame, which stays put; the entry may move if the condition starts
  // a routine, so it is looked up again by index.
  Routine::Wait& wait = _entries[index].routine._handle.promise().chain->wait;
  using Kind = Routine::Wait::Kind;
  switch (wait.kind) {
    case Kind::None:
    case Kind::NextFrame:
      return true;
    case Kind::GameSeconds:
      wait.remaining -= dt;
      return wait.remaining <= kTimeEpsilon;
    case Kind::RealSeconds:
      wait.remaining -= unscaledDt;
      return wait.remaining <= kTimeEpsilon;
    case Kind::Operation:
      return !wait.operation || wait.operation->IsDone();
    case Kind::Until:
      try {
        return !wait.condition || wait.condition();
      } catch (...) {
        Entry& entry = _entries[index];
        log::Error("RoutineRunner: routine {} failed: {}", entry.id, Describe(std::current_exception()));
        entry.stopped = true;
        return false;
      }
  }
  return true;
}

bool RoutineRunner::Resume(std::size_t index) {
  // Resuming may start routines (the list grows) but never sweeps it, so `index` stays valid.
  const RoutineId id = _entries[index].id;
  const Routine::Handle root = _entries[index].routine._handle;
  Routine::Chain& chain = *root.promise().chain;
  chain.wait = Routine::Wait{};
  ++_running;
  chain.leaf.resume();
  --_running;
  Entry& entry = _entries[index];
  if (!root.done()) return !entry.stopped;
  if (root.promise().error) {
    log::Error("RoutineRunner: routine {} failed: {}", id, Describe(root.promise().error));
  }
  entry.stopped = true;
  return false;
}

void RoutineRunner::Sweep() {
  if (std::all_of(_entries.begin(), _entries.end(), [this](const Entry& e) { return Live(e); })) return;
  // The ended entries move to the kept buffer and the live ones close up in place; the frames are
  // destroyed with the list already consistent. The buffer is taken out while in use: a frame's destructor
  // may stop routines and sweep again.
  std::vector<Entry> dead = std::move(_sweepBuffer);
  dead.clear();
  std::size_t kept = 0;
  for (Entry& entry : _entries) {
    if (Live(entry)) {
      if (&_entries[kept] != &entry) _entries[kept] = std::move(entry);
      ++kept;
    } else {
      dead.push_back(std::move(entry));
    }
  }
  _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(kept), _entries.end());
  dead.clear();
  _sweepBuffer = std::move(dead);
}

}  // namespace engine

#pragma once
// EventCore: the handler list an Event shares with its subscriptions, and the bookkeeping of a delivery.

#include "engine/log/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::detail {

// Header-only, so that code reaching Event through a header needs nothing but the log linked.

// One subscribed handler; Event's typed slot carries the callable. Slots live on the heap so that a
// handler running while others subscribe (and the list grows) stays where it is.
struct EventSlot {
  explicit EventSlot(uint64_t slotId) : id(slotId) {}
  virtual ~EventSlot() = default;
  EventSlot(const EventSlot&) = delete;
  EventSlot& operator=(const EventSlot&) = delete;

  const uint64_t id;
  bool live = true;
};

class EventCore {
 public:
  explicit EventCore(std::string name = {}) : _name(std::move(name)) {}
  EventCore(const EventCore&) = delete;
  EventCore& operator=(const EventCore&) = delete;

  uint64_t NextId() { return _nextId++; }
  void Add(std::unique_ptr<EventSlot> slot) {
    _slots.push_back(std::move(slot));
    ++_live;
  }
  // Removes the handler at once, or only marks it while a delivery walks the list.
  void Remove(uint64_t id);
  size_t LiveCount() const { return _live; }

  // A delivery walks the slots present when it begins; one removed meanwhile reads as null.
  size_t BeginDelivery() {
    ++_depth;
    return _slots.size();
  }
  EventSlot* LiveSlot(size_t index) const {
    EventSlot* slot = _slots[index].get();
    return slot->live ? slot : nullptr;
  }
  bool Closed() const { return _closed; }
  void ReportThrow(const char* what) const;
  // Ends a delivery and reports whether the event still exists; the last delivery of an event destroyed
  // meanwhile frees the core, so nothing may touch `core` afterwards.
  static bool EndDelivery(EventCore* core);
  // The owning event is gone: the core dies now, or when the delivery in progress ends.
  static void Close(std::shared_ptr<EventCore> core);

 private:
  void Compact();

  std::string _name;
  std::vector<std::unique_ptr<EventSlot>> _slots;  // in subscription order, so ids ascend
  uint64_t _nextId = 1;
  size_t _live = 0;
  int _depth = 0;
  bool _dirty = false;
  bool _closed = false;
  std::shared_ptr<EventCore> _self;  // keeps a closed core alive until its delivery ends
};

inline void EventCore::Remove(uint64_t id) {
  auto it =
      std::lower_bound(_slots.begin(), _slots.end(), id,
                       [](const std::unique_ptr<EventSlot>& slot, uint64_t key) { return slot->id < key; });
  if (it == _slots.end() || (*it)->id != id || !(*it)->live) return;
  (*it)->live = false;
  --_live;
  if (_depth > 0) {
    _dirty = true;  // the walk in progress holds indices into the list
    return;
  }
  // Destroying a handler may drop other subscriptions to this event: only once the list is consistent.
  std::unique_ptr<EventSlot> doomed = std::move(*it);
  _slots.erase(it);
}

inline void EventCore::Compact() {
  while (_dirty) {
    _dirty = false;
    std::vector<std::unique_ptr<EventSlot>> doomed;
    for (auto& slot : _slots) {
      if (!slot->live) doomed.push_back(std::move(slot));
    }
    std::erase_if(_slots, [](const std::unique_ptr<EventSlot>& slot) { return !slot; });
  }
}

inline void EventCore::ReportThrow(const char* what) const {
  const char* reason = what ? what : "an exception that is not a std::exception";
  if (_name.empty()) {
    log::Error("Event: a handler threw: {}", reason);
  } else {
    log::Error("Event: a handler of {} threw: {}", _name, reason);
  }
}

inline bool EventCore::EndDelivery(EventCore* core) {
  // Compacting before the depth drops: a destroyed handler that ends the event then only closes it.
  if (core->_depth == 1 && !core->_closed) core->Compact();
  if (--core->_depth > 0) return !core->_closed;
  if (!core->_closed) return true;
  auto last = std::move(core->_self);
  return false;
}

inline void EventCore::Close(std::shared_ptr<EventCore> core) {
  core->_closed = true;
  if (core->_depth > 0) core->_self = std::move(core);
}

}  // namespace engine::detail

/*
 * Callers queue a pointer to their job and sleep; the writer thread takes up to kMaxBatch jobs,
 * runs them in one transaction, then marks them done and wakes the sleepers. The mutex guards the
 * queue, the stopping flag and the done flags, but is released while SQL runs, so new writes
 * gather for the next batch. Stopping refuses new jobs, yet the queue is drained before the thread
 * ends.
 */
#include "backend/storage/WriteQueue.h"

#include "backend/storage/SqliteConnection.h"
#include "engine/log/Log.h"

namespace backend {

WriteQueue::WriteQueue(SqliteConnection& writer) : _writer(writer), _thread([this] { Work(); }) {}

WriteQueue::~WriteQueue() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _queued.notify_all();
  _thread.join();
}

bool WriteQueue::Submit(const std::function<void(SqliteConnection&)>& job) {
  // Lives on the caller's stack, so Submit has to block until done is set, and the writer must not
  // touch it after that.
  Pending pending{&job};
  std::unique_lock lock(_mutex);
  if (_stopping) return false;
  _pending.push_back(&pending);
  _queued.notify_one();
  _finished.wait(lock, [&] { return pending.done; });
  return pending.committed;
}

void WriteQueue::Work() {
  while (true) {
    std::deque<Pending*> batch;
    {
      std::unique_lock lock(_mutex);
      _queued.wait(lock, [&] { return _stopping || !_pending.empty(); });
      if (_pending.empty()) return;  // stopping, and every submitted write has been answered
      while (!_pending.empty() && batch.size() < kMaxBatch) {
        batch.push_back(_pending.front());
        _pending.pop_front();
      }
    }
    RunBatch(batch);
    {
      std::lock_guard lock(_mutex);
      for (Pending* p : batch) p->done = true;
    }
    _finished.notify_all();
  }
}

void WriteQueue::RunBatch(std::deque<Pending*>& batch) {
  bool committed = false;
  try {
    _writer.Exec("BEGIN IMMEDIATE");
    bool intact = true;
    for (Pending* p : batch) {
      (*p->job)(_writer);
      // Some failures (I/O, full disk) make SQLite drop the whole transaction; the batch is then lost.
      if (sqlite3_get_autocommit(_writer.Handle())) {
        intact = false;
        break;
      }
    }
    if (intact) {
      _writer.Exec("COMMIT");
      committed = true;
    } else {
      engine::log::Error("WriteQueue: a write aborted its batch of {}; none of it was kept", batch.size());
    }
  } catch (const SqliteError& e) {
    engine::log::Error("WriteQueue: committing a batch of {} failed: {}", batch.size(), e.what());
  }
  // Autocommit is off only while a transaction is open; a failed BEGIN leaves nothing to roll
  // back.
  if (!committed && !sqlite3_get_autocommit(_writer.Handle())) {
    try {
      _writer.Exec("ROLLBACK");
    } catch (const SqliteError&) {
    }
  }
  for (Pending* p : batch) p->committed = committed;
}

}  // namespace backend

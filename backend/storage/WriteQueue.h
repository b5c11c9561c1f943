#pragma once
// WriteQueue: the single writer of a SQLite database. Writes from any thread queue up and a writer thread
// runs them in arrival order, several per transaction (each inside its own savepoint), so one commit covers a
// whole batch. Submit returns once the write's batch is committed, which is when it may be acknowledged.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace backend {

class SqliteConnection;

class WriteQueue {
 public:
  static constexpr size_t kMaxBatch = 256;

  explicit WriteQueue(SqliteConnection& writer);
  ~WriteQueue();
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  // Runs `job` on the writer connection. The job must not throw; it opens its own savepoint (Transaction).
  // False when the batch could not be committed: then nothing the job wrote was kept.
  bool Submit(const std::function<void(SqliteConnection&)>& job);

 private:
  struct Pending {
    const std::function<void(SqliteConnection&)>* job;
    bool done = false;
    bool committed = false;
  };

  void Work();
  void RunBatch(std::deque<Pending*>& batch);

  SqliteConnection& _writer;
  std::mutex _mutex;
  std::condition_variable _queued;
  std::condition_variable _finished;
  std::deque<Pending*> _pending;
  bool _stopping = false;
  std::thread _thread;
};

}  // namespace backend

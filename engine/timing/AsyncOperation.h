#pragma once
// AsyncOperation: the shared completion state of work that finishes in a later frame (scene loads, requests).

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  bool IsDone() const { return _done; }
  float Progress() const { return _done ? 1.0f : _progress; }
  void SetProgress(float progress) { _progress = progress; }

  // Marks the operation done and runs the completion handlers once, in the order they were added.
  void Complete() {
    if (_done) return;
    _done = true;
    auto handlers = std::move(_handlers);
    for (auto& handler : handlers) handler();
  }

  // Runs at once when already done.
  void OnCompleted(std::function<void()> handler) {
    if (_done) {
      handler();
      return;
    }
    _handlers.push_back(std::move(handler));
  }

  static std::shared_ptr<AsyncOperation> Create() { return std::make_shared<AsyncOperation>(); }
  static std::shared_ptr<AsyncOperation> Completed() {
    auto op = Create();
    op->Complete();
    return op;
  }

 private:
  bool _done = false;
  float _progress = 0.0f;
  std::vector<std::function<void()>> _handlers;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine

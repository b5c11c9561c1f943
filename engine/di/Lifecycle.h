#pragma once
// Start and stop operations of bound services, run when their container starts and ends.

namespace engine::di {

class IInitializable {
 public:
  virtual ~IInitializable() = default;
  virtual void Initialize() = 0;
};

class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

}  // namespace engine::di

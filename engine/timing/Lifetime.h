#pragma once
// Lifetime: a token that owners (components, commands) hold; runners keep only a weak reference, so a
// routine, tween or delayed call whose owner has ended is dropped instead of running against a dead owner.

#include <memory>

namespace engine {

class Lifetime {
 public:
  Lifetime() : _token(std::make_shared<char>(0)), _weak(_token) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  // Still expired (never empty) after End(), so runners never mistake an ended owner for "no owner".
  std::weak_ptr<const void> Token() const { return _weak; }
  // Identifies the owner for "stop everything of this owner" requests.
  const void* Key() const { return _key; }
  bool Ended() const { return _token == nullptr; }
  void End() { _token.reset(); }

 private:
  std::shared_ptr<const void> _token;
  std::weak_ptr<const void> _weak;
  const void* _key = this;
};

}  // namespace engine

#pragma once
// TokenBucket: a rate limit that allows `burst` at once and `rate` per second after that.

#include <algorithm>
#include <chrono>

namespace realtime {

class TokenBucket {
 public:
  using Clock = std::chrono::steady_clock;

  TokenBucket(double rate, double burst, Clock::time_point now)
      : _rate(rate), _burst(burst), _tokens(burst), _last(now) {}

  // Takes one token when there is one.
  bool Take(Clock::time_point now) {
    _tokens = std::min(_burst, _tokens + _rate * std::chrono::duration<double>(now - _last).count());
    _last = now;
    if (_tokens < 1) return false;
    _tokens -= 1;
    return true;
  }

 private:
  double _rate;
  double _burst;
  double _tokens;
  Clock::time_point _last;
};

}  // namespace realtime

// One frame of 17 remote copies (16 characters and a shared object, the most a room shows): the states
// that arrived this frame pushed (20 Hz each, up to 100 ms of jitter, 10 % lost), then every copy sampled.

#include "../render/AllocationCounter.h"
#include "engine/netsync/SnapshotInterpolator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace {

using engine::Quat;
using engine::Vec3;
using engine::netsync::SnapshotInterpolator;

constexpr int kCopies = 17;
constexpr double kSendInterval = 0.05;
constexpr double kFrame = 1.0 / 60.0;

// A deterministic hash of (copy, state index), so that jitter and loss need no stored schedule.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// One sender's stream, generated as it arrives: state k leaves at k * 50 ms and arrives up to 100 ms
// later, unless lost. States within the next eight indices are tracked by a bit mask.
class Stream {
 public:
  explicit Stream(std::uint32_t id) : _id(id) {}

  void Deliver(SnapshotInterpolator& to, double now) {
    for (std::uint32_t i = 0; i < 8; ++i) {
      const std::uint32_t k = _first + i;
      if (_done & (1u << i)) continue;
      const std::uint32_t h = Hash(_id, k);
      const double sent = k * kSendInterval;
      const double arrival = sent + 0.02 + 0.1 * static_cast<double>(h >> 16) / 65536.0;
      if (h % 10 == 0) {
        _done |= 1u << i;  // lost
      } else if (arrival <= now) {
        to.Push(StateAt(sent), arrival);
        _done |= 1u << i;
      }
    }
    while (_done & 1u) {
      _done >>= 1;
      ++_first;
    }
  }

 private:
  SnapshotInterpolator::State StateAt(double t) const {
    const float angle = static_cast<float>(t) * 0.5f + static_cast<float>(_id);
    const Vec3 velocity{6.0f * std::cos(angle), 0.0f, 6.0f * std::sin(angle)};
    return {t,
            {12.0f * std::sin(angle), 0.0f, -12.0f * std::cos(angle)},
            Quat::AngleAxis(angle * 57.29578f, Vec3::Up()),
            velocity,
            true};
  }

  std::uint32_t _id;
  std::uint32_t _first = 0;
  std::uint32_t _done = 0;
};

void BM_SeventeenRemoteCopiesFrame(benchmark::State& state) {
  std::array<SnapshotInterpolator, kCopies> copies;
  std::array<Stream, kCopies> streams{Stream(0),  Stream(1),  Stream(2),  Stream(3),  Stream(4),  Stream(5),
                                      Stream(6),  Stream(7),  Stream(8),  Stream(9),  Stream(10), Stream(11),
                                      Stream(12), Stream(13), Stream(14), Stream(15), Stream(16)};
  double now = 0.0;
  Vec3 sum;
  auto frame = [&] {
    now += kFrame;
    for (int i = 0; i < kCopies; ++i) {
      streams[static_cast<std::size_t>(i)].Deliver(copies[static_cast<std::size_t>(i)], now);
      sum += copies[static_cast<std::size_t>(i)].Sample(now).position;
    }
  };
  for (int i = 0; i < 120; ++i) frame();  // buffers filled, delays settled
  const std::uint64_t allocationsBefore = engine::AllocationCounter::Count();
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(engine::AllocationCounter::Count() - allocationsBefore) /
      static_cast<double>(state.iterations());
  state.counters["delay_ms"] = copies[0].Delay() * 1000.0;
  state.counters["buffered"] = static_cast<double>(copies[0].Count());
}
BENCHMARK(BM_SeventeenRemoteCopiesFrame)->Unit(benchmark::kMicrosecond);

// Sampling alone, with nothing arriving (the cost every frame pays between states).
void BM_SeventeenRemoteCopiesSampleOnly(benchmark::State& state) {
  std::array<SnapshotInterpolator, kCopies> copies;
  for (int c = 0; c < kCopies; ++c) {
    for (int k = 0; k < 16; ++k) {
      const double t = k * kSendInterval;
      const Vec3 v{6.0f, 0.0f, 0.0f};
      copies[static_cast<std::size_t>(c)].Push({t, v * static_cast<float>(t), Quat::Identity(), v, true},
                                               t + 0.05);
    }
  }
  double now = 0.2;
  Vec3 sum;
  for (auto _ : state) {
    now += 1e-9;  // stays between states, so nothing is dropped and the work is the same every frame
    for (auto& copy : copies) sum += copy.Sample(now).position;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SeventeenRemoteCopiesSampleOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

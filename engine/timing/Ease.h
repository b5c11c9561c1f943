#pragma once
// Ease: the easing curves of the tween runtime. OutQuad is the default ease of every tween.

namespace engine {

enum class Ease { Linear, OutQuad, InOutSine, InQuad, OutSine, InOutQuad };

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Maps linear progress t (clamped to 0..1) to eased progress; 0 -> 0 and 1 -> 1 for every curve.
float Evaluate(Ease ease, float t);

}  // namespace engine

#pragma once
// FillMethod: how a partly filled image is cut: from the left, from the bottom, or clockwise from the top.

#include <optional>
#include <string_view>

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };

inline std::optional<FillMethod> FillMethodFromName(std::string_view name) {
  if (name == "Horizontal") return FillMethod::Horizontal;
  if (name == "Vertical") return FillMethod::Vertical;
  if (name == "Radial360") return FillMethod::Radial360;
  return std::nullopt;
}

}  // namespace engine

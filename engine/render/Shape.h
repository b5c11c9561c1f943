#pragma once
// Shape: the built-in solids. Sizes at scale 1: Box 1x1x1, Sphere diameter 1, Capsule and Cylinder height 2
// and diameter 1 (along Y), Plane 1x1 in XZ facing +Y; all centred on the origin.

#include <optional>
#include <string_view>

namespace engine {

enum class Shape { Box, Sphere, Capsule, Cylinder, Plane };

inline std::optional<Shape> ShapeFromName(std::string_view name) {
  if (name == "Box") return Shape::Box;
  if (name == "Sphere") return Shape::Sphere;
  if (name == "Capsule") return Shape::Capsule;
  if (name == "Cylinder") return Shape::Cylinder;
  if (name == "Plane") return Shape::Plane;
  return std::nullopt;
}

}  // namespace engine

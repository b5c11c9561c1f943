#pragma once
// StaticMeshRenderer: draws a StaticMeshData at its object's transform. The renderer uploads the data once
// and keeps it on the GPU for as long as the data lives; replacing `mesh` uploads the new one.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/StaticMeshData.h"

namespace engine {

class StaticMeshRenderer : public Component {
 public:
  std::shared_ptr<const StaticMeshData> mesh;
};

}  // namespace engine

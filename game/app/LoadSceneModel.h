#pragma once
// LoadSceneModel: the scene that the between scene is to load next.

#include <string>

namespace game {

class LoadSceneModel {
 public:
  std::string ActualLevel;  // empty until the first scene change
};

}  // namespace game

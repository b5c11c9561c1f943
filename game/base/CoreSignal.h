#pragma once
// CoreSignal: application-wide notifications of start-up, scenes, windows and focus.

#include <string>

namespace game {

struct CoreSignal {
  struct LoggedToCloud {};
  struct InitAppSignal {};
  struct EndLoadingSignal {};
  struct AdsFinishedSignal {};
  struct LoadSceneSignal {
    std::string SceneName;
  };
  struct ShowWindowSignal {
    bool SkipDim = false;
  };
  struct HideWindowSignal {};
  struct ApplicationFocusOn {};
  struct ApplicationFocusOff {};
};

}  // namespace game

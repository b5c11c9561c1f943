#pragma once
// InitApplication: starts the music and the realtime settings, loads the texts, builds the state machine and
// creates the window background.

#include "engine/audio/Audio.h"
#include "engine/di/SignalBus.h"
#include "game/app/LoadAction.h"
#include "game/platform/IApplicationFacts.h"
#include "game/platform/IRealtimeSettings.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/Vocabulary.h"

namespace game {

class InitApplication : public LoadAction {
 public:
  void Construct(Vocabulary& vocabulary, PopupFactory& popupFactory, engine::di::SignalBus& signalBus,
                 engine::Audio* audio, IRealtimeSettings* realtimeSettings,
                 IApplicationFacts* applicationFacts) {
    _vocabulary = &vocabulary;
    _popupFactory = &popupFactory;
    _signalBus = &signalBus;
    _audio = audio;
    _realtimeSettings = realtimeSettings;
    _applicationFacts = applicationFacts;
  }
  void Action() override;

 private:
  Vocabulary* _vocabulary = nullptr;
  PopupFactory* _popupFactory = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  engine::Audio* _audio = nullptr;
  IRealtimeSettings* _realtimeSettings = nullptr;
  IApplicationFacts* _applicationFacts = nullptr;
};

}  // namespace game

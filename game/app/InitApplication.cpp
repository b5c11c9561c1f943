/*
 * Prepares the application in a single call with no waiting: music, platform settings, vocabulary,
 * then the start-up signals. Audio, realtime settings and application facts are optional and
 * skipped when null.
 */
#include "game/app/InitApplication.h"

#include "game/base/CoreSignal.h"
#include "game/platform/IApplicationFacts.h"
#include "game/platform/IRealtimeSettings.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/Vocabulary.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"

namespace game {

void InitApplication::Action() {
  if (_audio) _audio->PlayMusic("Music");
  if (_realtimeSettings) {
    _realtimeSettings->SetBackgroundTimeout(0);
    _realtimeSettings->SetAutoCleanUpPlayerObjects(false);  // departed players' objects are ours to handle
  }
  if (_applicationFacts) _applicationFacts->SetRunInBackground(false);
  if (auto text = GetWorld().GetResources().LoadText(Vocabulary::kResourcePath)) {
    _vocabulary->Init(*text);
  } else {
    // A missing vocabulary is only logged; the step still completes.
    engine::log::Error("InitApplication: {} is null", Vocabulary::kResourcePath);
  }
  // Runs CreateAppStateMachineCommand, so the states exist before a later step such as EndLoad
  // asks for the menu.
  _signalBus->Fire(CoreSignal::InitAppSignal{});
  _popupFactory->GetWindowBackground();
  _signalBus->Fire(CoreSignal::HideWindowSignal{});
  SetDone();
}

}  // namespace game

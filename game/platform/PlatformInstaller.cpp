#include "game/platform/PlatformInstaller.h"

#include "engine/audio/Audio.h"
#include "engine/di/InjectableTypes.h"
#include "engine/log/Log.h"
#include "game/platform/AppOptions.h"
#include "game/platform/BackendInstall.h"
#include "game/platform/DesktopPlatform.h"
#include "game/platform/EmbeddedRealtime.h"
#include "game/platform/LocalMessageQueue.h"
#include "game/platform/RealtimeSession.h"
#include "game/platform/RealtimeSettings.h"

namespace game {
namespace {

// The realtime service of this run: the one named by --realtime, else one started in this process.
std::shared_ptr<RealtimeSettings> MakeRealtimeSettings(engine::di::Container& c,
                                                       const std::shared_ptr<EmbeddedRealtime>& embedded) {
  auto settings = std::make_shared<RealtimeSettings>();
  const AppOptions* options = c.TryResolve<AppOptions>();
  if (options && !options->realtimeAddress.empty()) {
    if (!settings->Parse(options->realtimeAddress)) {
      engine::log::Error("PlatformInstaller: realtime address {} is not HOST:PORT", options->realtimeAddress);
    }
    return settings;
  }
  std::string error;
  if (!embedded->Start(&error)) {
    engine::log::Error("PlatformInstaller: the embedded realtime service did not start: {}", error);
    return settings;
  }
  settings->Host = embedded->Host();
  settings->Port = embedded->Port();
  return settings;
}

// The device side: application facts, the network test and the audio output (silent when headless).
void BindDevice(engine::di::Container& c) {
  if (!c.HasBinding<IApplicationFacts>()) c.BindSingle<DesktopPlatform, IApplicationFacts>();
  if (!c.HasBinding<IDeviceNetwork>()) c.BindSingle<DesktopPlatform, IDeviceNetwork>();
  if (c.HasBinding<engine::Audio>()) return;
  const AppOptions* options = c.TryResolve<AppOptions>();
  engine::AudioOptions audio;
  audio.headless = !options || options->headless;
  if (options) audio.directory = options->contentDir / "audio";
  c.BindInstance(std::make_shared<engine::Audio>(audio));
}

}  // namespace

void PlatformInstaller::InstallBindings() {
  auto& c = GetContainer();
  BindDevice(c);
  BackendInstall::Bind(c);  // made on first use, so a run that never reaches the cloud starts no backend
  if (!c.GetWorld()) {
    // Without a world there is no frame to deliver realtime messages from.
    if (!c.HasBinding<INetworkMessageQueue>()) c.BindInterface<INetworkMessageQueue, LocalMessageQueue>();
    return;
  }
  if (c.HasBinding<IRealtime>() || c.HasBinding<INetworkMessageQueue>() || c.HasBinding<IRealtimeSettings>())
    return;  // bound by the caller
  if (!c.HasBinding<RealtimeSettings>()) {
    // Made on first use, so a run that never reaches the realtime service starts none; the embedded
    // service lives as long as the binding.
    auto embedded = std::make_shared<EmbeddedRealtime>();
    c.BindFactory<RealtimeSettings>(
        [embedded](engine::di::Container& container) { return MakeRealtimeSettings(container, embedded); });
  }
  engine::di::InjectableTypes::Register<RealtimeSession>();  // its settings arrive through Construct
  c.BindComponentOnNewObject<RealtimeSession, IRealtime, INetworkMessageQueue, IRealtimeSettings>(
      "RealtimeSession");
}

}  // namespace game

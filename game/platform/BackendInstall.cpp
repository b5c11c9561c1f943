/*
 * Registers factories that depend on one another through the container. The session factory reads
 * the backend address from the options; if that is empty, it resolves the embedded services,
 * starts their backend and uses its address instead.
 */
#include "game/platform/BackendInstall.h"

#include "game/platform/AppOptions.h"
#include "game/platform/BackendSession.h"
#include "game/platform/EmbeddedServices.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/ProtectedPrefs.h"

namespace game {
namespace {

const AppOptions& Options(engine::di::Container& c) {
  if (auto* options = c.TryResolve<AppOptions>()) return *options;
  throw engine::di::ResolveError("BackendInstall: AppOptions is not bound");
}

std::shared_ptr<IBackend> MakeSession(engine::di::Container& c) {
  // The post function below keeps this raw pointer, so the world must outlive the session and its
  // pending replies.
  engine::World* world = c.GetWorld();
  if (!world) throw engine::di::ResolveError("BackendInstall: the backend session needs a world to post to");
  std::string url = Options(c).backendUrl;
  if (url.empty()) {
    auto& services = c.Resolve<EmbeddedServices>();
    // The start comes before the address is read. If the address is still empty, the session is
    // made all the same and answers its calls with an error.
    services.StartBackend();
    url = services.BackendUrl();
  }
  engine::log::Info("BackendInstall: backend at {}", url.empty() ? "(none)" : url);
  return std::make_shared<BackendSession>(
      url, [world](std::function<void()> task) { world->Post(std::move(task)); });
}

}  // namespace

void BackendInstall::Bind(engine::di::Container& c) {
  if (!c.HasBinding<engine::ProtectedPrefs>()) {
    c.BindFactory<engine::ProtectedPrefs>([](engine::di::Container& c) {
      return std::make_shared<engine::ProtectedPrefs>(Options(c).profileDir);
    });
  }
  if (!c.HasBinding<EmbeddedServices>()) {
    c.BindFactory<EmbeddedServices>(
        [](engine::di::Container& c) { return std::make_shared<EmbeddedServices>(Options(c)); });
  }
  if (!c.HasBinding<IBackend>()) c.BindFactory<IBackend>(MakeSession);
}

}  // namespace game

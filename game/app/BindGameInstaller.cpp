/*
 * Sets up what start-up needs from the container: two signals tied to their commands, then the
 * attribute and skill catalogues as shared instances. The signal bus is resolved, not created, so
 * it must be bound before this installer runs. Catalogue paths come from the installer's fields,
 * and a failed load still yields a default-built object, so those types are bound either way.
 */
#include "game/app/BindGameInstaller.h"

#include "game/app/CreateAppStateMachineCommand.h"
#include "game/app/EndLoadingCommand.h"
#include "game/base/CoreSignal.h"
#include "game/cloud/GameAttributesConfig.h"
#include "game/cloud/ListGameSkillsConfig.h"
#include "game/cloud/SerializeHelper.h"

#include "engine/core/World.h"
#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"

namespace game {
namespace {

// A catalogue resource; a missing or broken one leaves the defaults and is logged.
template <typename T>
T LoadCatalogue(engine::World* world, const std::string& path) {
  // Having no world or an empty path gives the defaults silently; the error log is kept for a
  // named resource that can't be read or parsed.
  if (!world || path.empty()) return T{};
  auto text = world->GetResources().LoadText(path);
  if (!text) {
    engine::log::Error("BindGameInstaller: {} is null", path);
    return T{};
  }
  try {
    return SerializeHelper::Parse<T>(*text);
  } catch (const std::exception& error) {
    engine::log::Error("BindGameInstaller: {}: {}", path, error.what());
    return T{};
  }
}

}  // namespace

void BindGameInstaller::InstallBindings() {
  auto& c = GetContainer();
  auto& bus = c.Resolve<engine::di::SignalBus>();
  bus.DeclareSignal<CoreSignal::InitAppSignal>();
  bus.DeclareSignal<CoreSignal::EndLoadingSignal>();
  bus.BindCommand<CoreSignal::InitAppSignal, CreateAppStateMachineCommand>();
  bus.BindCommand<CoreSignal::EndLoadingSignal, EndLoadingCommand>();

  engine::World* world = c.GetWorld();
  c.BindInstance(std::make_shared<GameAttributesConfig>(
      LoadCatalogue<GameAttributesConfig>(world, _gameAttributesConfig)));
  // The three catalogues share one type, so they are bound as a single holder with a field for
  // each.
  auto skills = std::make_shared<ListGameSkillsConfig>();
  skills->TypeA = LoadCatalogue<GameSkillsConfig>(world, TypeA);
  skills->TypeB = LoadCatalogue<GameSkillsConfig>(world, TypeB);
  skills->TypeC = LoadCatalogue<GameSkillsConfig>(world, TypeC);
  c.BindInstance(std::move(skills));
}

}  // namespace game

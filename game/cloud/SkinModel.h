#pragma once
// SkinModel: the speed, defence and attack multipliers of the skin the player wears, from the match tuning;
// movement, damage and shooting multiply their values by them.

#include "game/cloud/DataHolder.h"
#include "game/cloud/SkinData.h"

#include "engine/di/Container.h"

#include <memory>

namespace game {

class LocalGameConfig;

class SkinModel {
 public:
  // The record is read at each call: a reconnection may bind a new one.
  void Construct(engine::di::Container& container) { _container = &container; }
  // Takes LocalGameConfig from the title configuration; the getters take it themselves when it was not.
  void Initialize();

  float GetSpeed() const { return Current().Speed; }
  float GetDefence() const { return Current().Defence; }
  float GetAttack() const { return Current().Attack; }

 private:
  // The worn skin's entry; a skin without one (or no configuration) changes nothing.
  SkinData Current() const;

  engine::di::Container* _container = nullptr;
  mutable std::shared_ptr<LocalGameConfig> _config;
};

}  // namespace game

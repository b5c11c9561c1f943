/*
 * Runs the popup through its lifecycle calls: OnCreated empties the rows, Start asks the service
 * for the list, and Show fills the rows when the reply comes. Both reply callbacks test a lifetime
 * token first, because the popup may be gone by then.
 */
#pragma once
// GlobalLeaderboardController: the global leaderboard popup: the best players of the main statistic, in
// place order, the player's own row marked; a failed read closes the popup.

#include "game/cloud/GlobalLeaderboardsService.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/PlayerGamestateModel.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/menu/LeaderboardFieldController.h"
#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"

#include <vector>

namespace game {

class GlobalLeaderboardController : public engine::Component {
 public:
  // The visitor knows this list as "Fields", not by the member's name.
  static void Fields(engine::FieldVisitor& f, GlobalLeaderboardController& c) { f("Fields", c.Rows); }

  void Construct(GlobalLeaderboardsService& service, StaticDataHolder& staticDataHolder,
                 WindowManager& windowManager, PlayerGamestateModel& model, PlayerGamestate* record) {
    _model = &model;
    _service = &service;
    _staticDataHolder = &staticDataHolder;
    _windowManager = &windowManager;
    _record = record;
  }
  void OnCreated() override;
  void Start() override;

  void Show(const GlobalLeaderboardsService::Leaderboard& result);

  // Index 0 is place 1: with 10 rows, 12 results lose the last two, and 7 results leave three rows
  // empty.
  std::vector<engine::Handle<LeaderboardFieldController>> Rows;

 private:
  bool IsPlayer(const std::string& name) const;

  GlobalLeaderboardsService* _service = nullptr;
  StaticDataHolder* _staticDataHolder = nullptr;
  WindowManager* _windowManager = nullptr;
  PlayerGamestateModel* _model = nullptr;
  PlayerGamestate* _record = nullptr;
};

}  // namespace game

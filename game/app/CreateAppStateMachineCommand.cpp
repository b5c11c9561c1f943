/*
 * Fills the shared state machine and starts it. A usual run goes from init to menu on GoMenu, to
 * connect on GoConnectToGame and to game on GoGame, then back to menu on GoMenu. The same trigger
 * can leave several states, so what it does depends on the current one.
 */
#include "game/app/CreateAppStateMachineCommand.h"

#include "game/app/ConnectToGameState.h"
#include "game/app/GameState.h"
#include "game/app/InitState.h"
#include "game/app/MenuState.h"
#include "game/app/ReconnectingState.h"

#include <memory>

namespace game {

void CreateAppStateMachineCommand::Execute() {
  MachineState& m = *_machineState;
  auto init = m.AddState(std::make_shared<InitState>());
  auto menu = m.AddState(std::make_shared<MenuState>());
  auto connect = m.AddState(std::make_shared<ConnectToGameState>());
  auto game = m.AddState(std::make_shared<GameState>());
  auto reconnect = m.AddState(std::make_shared<ReconnectingState>());

  m.AddTransition(init, {StateTransitions::GoMenu, menu});
  m.AddTransition(menu, {StateTransitions::GoConnectToGame, connect});
  m.AddTransition(connect, {StateTransitions::GoGame, game});
  m.AddTransition(connect, {StateTransitions::GoMenu, menu});
  m.AddTransition(game, {StateTransitions::GoMenu, menu});
  m.AddTransition(menu, {StateTransitions::GoReconnect, reconnect});
  m.AddTransition(game, {StateTransitions::GoReconnect, reconnect});
  // A backend failure while already reconnecting asks for GoReconnect again; this row lets the
  // state be entered anew.
  m.AddTransition(reconnect, {StateTransitions::GoReconnect, reconnect});
  m.AddTransition(reconnect, {StateTransitions::GoMenu, menu});

  // Comes last, so the table is complete before the first state is entered.
  m.SetStartState(init);
}

}  // namespace game

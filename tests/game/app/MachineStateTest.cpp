/*
 * Drives the application's state machine through its transitions and checks which are allowed,
 * what each state does on entry and in what order. The fixture puts a signal bus, a recording
 * message queue and the machine into a bare container, then lets CreateAppStateMachineCommand add
 * the states. Queue switches and scene requests go into one shared journal, so their order
 * relative to each other can be compared. The last test uses a machine with a single spy state to
 * look at the order of the exit and entry hooks.
 */
#include "game/app/CreateAppStateMachineCommand.h"
#include "game/base/CoreSignal.h"
#include "game/base/MachineState.h"
#include "game/platform/INetworkMessageQueue.h"

#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::log::Level;
using game::CoreSignal;
using game::StateTransitions;

// One list for both sources: with separate lists for queue and scene events a test could not tell
// which came first.
struct Journal {
  std::vector<std::string> lines;
};

// Writes a line for each call, even when the flag keeps its value, so a repeated switch would be
// visible. It holds the journal by reference, so the journal must exist for as long as calls can
// arrive.
class RecordingQueue : public game::INetworkMessageQueue {
 public:
  explicit RecordingQueue(Journal& journal) : _journal(journal) {}
  void SetMessageQueueRunning(bool running) override {
    _running = running;
    _journal.lines.push_back(running ? "queue on" : "queue off");
  }
  bool IsMessageQueueRunning() const override { return _running; }

 private:
  Journal& _journal;
  bool _running = true;
};

class MachineStateTest : public ::testing::Test {
 protected:
  // The order counts. The bus is bound before bus() resolves it, and the signal is declared before
  // it is subscribed to. The subscription is in place before the command runs, so a scene
  // requested while the machine is being set up would land in the journal.
  void SetUp() override {
    container.BindInstance(std::make_shared<engine::di::SignalBus>(container));
    container.BindInstance<game::INetworkMessageQueue>(std::make_shared<RecordingQueue>(journal));
    container.BindSingle<game::MachineState>();
    bus().DeclareSignal<CoreSignal::LoadSceneSignal>();
    scenes = bus().Subscribe<CoreSignal::LoadSceneSignal>(
        [this](const CoreSignal::LoadSceneSignal& s) { journal.lines.push_back("load " + s.SceneName); });
    container.Create<game::CreateAppStateMachineCommand>()->Execute();
  }
  engine::di::SignalBus& bus() { return container.Resolve<engine::di::SignalBus>(); }
  game::MachineState& machine() { return container.Resolve<game::MachineState>(); }
  std::string Current() { return machine().Actual()->Id(); }
  // Walks the machine to `state` along allowed transitions.
  void Reach(const std::string& state) {
    // Each path starts from InitState, so Reach expects a machine that has not moved yet. An
    // unknown state name makes at() throw.
    static const std::map<std::string, std::vector<const char*>> paths = {
        {"InitState", {}},
        {"MenuState", {StateTransitions::GoMenu}},
        {"ConnectToGameState", {StateTransitions::GoMenu, StateTransitions::GoConnectToGame}},
        {"GameState",
         {StateTransitions::GoMenu, StateTransitions::GoConnectToGame, StateTransitions::GoGame}},
        {"ReconnectingState", {StateTransitions::GoMenu, StateTransitions::GoReconnect}},
    };
    // An ASSERT that fails here leaves only Reach; the calling test goes on, with the failure
    // recorded.
    for (const char* id : paths.at(state)) ASSERT_TRUE(machine().Transition(id));
    ASSERT_EQ(Current(), state);
    // Drops the lines written on the way, so the caller sees only what its own transition causes.
    journal.lines.clear();
  }

  engine::di::Container container;
  Journal journal;
  // The subscription lasts as long as this object. Being declared after the container, it is
  // dropped before the container and the bus inside it.
  engine::Subscription scenes;
  engine::log::LogCapture log;
};

TEST_F(MachineStateTest, StartsInInitStateWithoutRequestingAScene) {
  EXPECT_EQ(Current(), "InitState");
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_EQ(machine().States().size(), 5u);
}

// Every state against every transition id: the nine allowed pairs change state, all others are refused.
TEST_F(MachineStateTest, EveryPairIsAllowedOrRefusedWithTheWarning) {
  const std::vector<std::string> states = {"InitState", "MenuState", "ConnectToGameState", "GameState",
                                           "ReconnectingState"};
  const std::vector<std::string> ids = {"GoInitScene", "GoMenu", "GoConnectToGame", "GoGame", "GoReconnect"};
  // Five states times five ids make 25 pairs; the 16 that are not listed must be refused.
  // GoInitScene appears in no entry, so InitState cannot be entered again, while ReconnectingState
  // may lead to itself.
  const std::map<std::pair<std::string, std::string>, std::string> allowed = {
      {{"InitState", "GoMenu"}, "MenuState"},
      {{"MenuState", "GoConnectToGame"}, "ConnectToGameState"},
      {{"ConnectToGameState", "GoGame"}, "GameState"},
      {{"ConnectToGameState", "GoMenu"}, "MenuState"},
      {{"GameState", "GoMenu"}, "MenuState"},
      {{"MenuState", "GoReconnect"}, "ReconnectingState"},
      {{"GameState", "GoReconnect"}, "ReconnectingState"},
      {{"ReconnectingState", "GoReconnect"}, "ReconnectingState"},
      {{"ReconnectingState", "GoMenu"}, "MenuState"},
  };
  for (const auto& from : states) {
    for (const auto& id : ids) {
      // SetUp empties neither the journal nor the log. Reach clears the first and log.Clear() the
      // second, so the counts below belong to this one transition.
      SetUp();  // a fresh machine for each pair
      Reach(from);
      log.Clear();
      auto expected = allowed.find({from, id});
      bool changed = machine().Transition(id);
      if (expected != allowed.end()) {
        EXPECT_TRUE(changed) << from << " " << id;
        EXPECT_EQ(Current(), expected->second) << from << " " << id;
        EXPECT_EQ(log.CountLevel(Level::Warning), 0) << from << " " << id;
      } else {
        // A refusal has no side effects beyond one warning, for example "MachineState: InitState
        // -> Transition: GoGame": the state stays and no scene or queue line is written.
        EXPECT_FALSE(changed) << from << " " << id;
        EXPECT_EQ(Current(), from) << from << " " << id;
        EXPECT_EQ(log.Count(Level::Warning, "MachineState: " + from + " -> Transition: " + id), 1)
            << from << " " << id;
        EXPECT_TRUE(journal.lines.empty()) << from << " " << id;
      }
    }
  }
}

TEST_F(MachineStateTest, EachStateRequestsItsSceneOnEntry) {
  machine().Transition(StateTransitions::GoMenu);
  machine().Transition(StateTransitions::GoConnectToGame);
  machine().Transition(StateTransitions::GoGame);
  machine().Transition(StateTransitions::GoReconnect);
  // Four transitions give five lines, because entering GameState writes two. A refused step would
  // leave its line out, so the return values need no check of their own.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"load MainScene", "load ConnectToGame", "queue off",
                                                     "load Game", "load Reconnect"}));
  EXPECT_EQ(log.Count(Level::Info, "MachineState: enter GameState"), 1);
}

TEST_F(MachineStateTest, GameStatePausesTheQueueBeforeRequestingItsScene) {
  Reach("ConnectToGameState");
  machine().Transition(StateTransitions::GoGame);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"queue off", "load Game"}));
  // The queue is still off once the transition has finished; entering the state does not switch it
  // back on.
  EXPECT_FALSE(container.Resolve<game::INetworkMessageQueue>().IsMessageQueueRunning());
}

TEST_F(MachineStateTest, ReconnectWhileReconnectingReentersTheSameState) {
  Reach("ReconnectingState");
  game::IState* before = machine().Actual();
  EXPECT_TRUE(machine().Transition(StateTransitions::GoReconnect));
  EXPECT_EQ(machine().Actual(), before);
  // The state pointer is the same as before, so this line is the proof that the entry code ran a
  // second time.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"load Reconnect"}));
}

// ChangeState's order is fixed: exit of the old state, then the new state becomes current, then its entry.
TEST(MachineStateOrder, ExitThenAssignThenEnter) {
  // Each hook notes which state the machine calls current at that moment. Both read Actual()
  // without a null check, so a state has to be current whenever a hook runs.
  struct Spy : game::IState {
    Spy(std::string id, game::MachineState& m, std::vector<std::string>& out) : _id(id), _m(m), _out(out) {}
    std::string Id() const override { return _id; }
    void OnEnter() override { _out.push_back("enter " + _id + " current " + _m.Actual()->Id()); }
    void OnExit() override { _out.push_back("exit " + _id + " current " + _m.Actual()->Id()); }
    std::string _id;
    game::MachineState& _m;
    std::vector<std::string>& _out;
  };
  game::MachineState machine;
  std::vector<std::string> out;
  auto a = machine.AddState(std::make_shared<Spy>("A", machine, out));
  machine.AddTransition(a, {"Again", a});
  machine.SetStartState(a);
  // Whatever SetStartState caused is dropped, so only the self-transition is compared.
  out.clear();
  machine.Transition("Again");
  EXPECT_EQ(out, (std::vector<std::string>{"exit A current A", "enter A current A"}));
}

}  // namespace

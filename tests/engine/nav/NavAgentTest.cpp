/*
 * Runs NavAgent through real world frames and checks where its object ends up and what it reports
 * about its path. Use loads a navmesh, attaches the navigation to the world and installs the
 * injector, so it has to come before Spawn, which creates the agent and thereby puts it on the
 * mesh. A destination then stays pending until the next frame plans the path, and later frames
 * move the object. The last two tests leave Use out, to cover an agent that has no navigation and
 * one that is enabled before its mesh exists.
 */
#include "NavTestScenes.h"

#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/Navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace engine::nav {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A world whose scene injects the Navigation into every NavAgent, as the game's container does.
class NavAgentTest : public ::testing::Test {
 protected:
  // A failed assertion here leaves only this helper, so the test body would still go on after it.
  // Registering the components is what lets templates name "NavAgent" as a type.
  void Use(const std::vector<std::uint8_t>& blob) {
    std::string error;
    ASSERT_TRUE(navigation.Load(blob, error)) << error;
    navigation.Attach(world);
    Navigation::RegisterComponents(world.Registry());
    // The injector is handed components of other types too, so the cast picks out the agents.
    world.ActiveScene()->SetInjector([this](Component& c) {
      if (auto* agent = dynamic_cast<NavAgent*>(&c)) agent->Construct(navigation);
    });
  }

  // The position is set before the component is added, because the agent snaps to the mesh from
  // wherever its object stands at that moment.
  NavAgent& Spawn(Vec3 position, std::string name = "Bot") {
    GameObject& object = world.CreateObject(std::move(name));
    object.GetTransform().SetPosition(position);
    return object.AddComponent<NavAgent>();
  }

  // Frames until `done` holds or `seconds` of game time pass; true when it held.
  template <class F>
  bool RunUntil(float seconds, F done) {
    // The condition is tested after each frame, so at least one frame runs before it can hold. 20
    // seconds are about 1200 frames.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      world.Frame(kFrame);
      if (done()) return true;
    }
    return false;
  }

  // RemainingDistance also reads 0 when there is no path, so the distance alone would count an
  // idle agent as arrived.
  static bool Arrived(const NavAgent& agent, float within = 0.5f) {
    return !agent.PathPending() && agent.HasPath() && agent.RemainingDistance() < within;
  }

  World world;
  Navigation navigation;
};

TEST_F(NavAgentTest, WalksAroundTheWallToItsDestination) {
  Use(test::WallBlob());
  NavAgent& agent = Spawn({-5, 0, 5});
  EXPECT_FALSE(agent.HasPath());
  EXPECT_FALSE(agent.PathPending());
  EXPECT_EQ(agent.RemainingDistance(), 0.0f) << "no path reads 0";

  ASSERT_TRUE(agent.SetDestination({5, 0, 5}));
  EXPECT_TRUE(agent.PathPending()) << "the path is planned in the frame";
  world.Frame(kFrame);
  EXPECT_FALSE(agent.PathPending());
  // Around the wall's end at z = -6 it is about 25 units; the straight line would be 10.
  EXPECT_GT(agent.RemainingDistance(), 22.0f);
  EXPECT_LT(agent.RemainingDistance(), 28.0f);

  Transform& transform = agent.GetTransform();
  float previous = agent.RemainingDistance();
  bool crossedThroughGap = true;
  bool reached = RunUntil(20.0f, [&] {
    Vec3 p = transform.Position();
    // The wall stands along x = 0 and ends at z = -6. Inside the strip half a unit to each side,
    // any z above -6 would be within the wall.
    if (std::abs(p.x) < 0.5f && p.z > -6.0f) crossedThroughGap = false;
    // Compared with the previous frame and not with the smallest value so far; the 0.3 lets the
    // estimate rise a little between frames.
    EXPECT_LE(agent.RemainingDistance(), previous + 0.3f) << "remaining distance only shrinks";
    previous = agent.RemainingDistance();
    return Arrived(agent);
  });
  EXPECT_TRUE(reached) << "stuck at " << transform.Position().x << ", " << transform.Position().z << " with "
                       << agent.RemainingDistance() << " to go";
  EXPECT_TRUE(crossedThroughGap) << "walked through the wall";
  EXPECT_LT(Vec3::Distance(transform.Position(), {5, 0, 5}), 0.6f);
  // The last leg runs from about (0, -6) to (5, 5), a direction of (5, 11) / 12.1, so x is near
  // 0.41.
  EXPECT_GT(transform.Forward().x, 0.3f) << "auto-rotation faces the way it walked";
}

TEST_F(NavAgentTest, StopKeepsTheDestinationAndResumeReachesIt) {
  Use(test::OpenBlob());
  NavAgent& agent = Spawn({-6, 0, 0});
  ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
  // A condition that never holds turns RunUntil into a plain wait.
  RunUntil(1.0f, [] { return false; });
  agent.Stop();
  EXPECT_TRUE(agent.IsStopped());
  Vec3 stoppedAt = agent.GetTransform().Position();
  float remaining = agent.RemainingDistance();
  EXPECT_GT(remaining, 3.0f);

  // The game turns a stopped bot itself (aiming); the agent leaves its facing alone meanwhile.
  agent.GetTransform().SetEulerAngles({0, 180, 0});
  RunUntil(2.0f, [] { return false; });
  EXPECT_LT(Vec3::Distance(agent.GetTransform().Position(), stoppedAt), 0.05f) << "a stopped agent holds";
  EXPECT_TRUE(agent.HasPath());
  EXPECT_NEAR(agent.RemainingDistance(), remaining, 0.1f);
  EXPECT_NEAR(agent.Destination().x, 6.0f, 0.25f);
  // Walking towards +x means a yaw of about 90, so 180 shows that the agent did not turn the
  // object back.
  EXPECT_NEAR(agent.GetTransform().EulerAngles().y, 180.0f, 0.5f);

  agent.Resume();
  EXPECT_FALSE(agent.IsStopped());
  EXPECT_TRUE(RunUntil(10.0f, [&] { return Arrived(agent); }));
  EXPECT_NEAR(agent.GetTransform().Position().x, 6.0f, 0.6f);
}

TEST_F(NavAgentTest, EnablingSnapsOntoTheMeshAndDisablingDropsThePath) {
  Use(test::WallBlob());
  struct Case {
    const char* name;
    Vec3 start;
    Vec3 snapped;
  };
  // A start inside the wall at x = 0.1 is expected on the near side, at about 1.0, and one beyond
  // the floor at x = -14 just inside its edge, at about -9.2. The height always drops to the floor
  // at 0.
  const Case cases[] = {
      {"half a unit up, as spawned", {3, 0.5f, 3}, {3, 0, 3}},
      {"in the air", {-4, 3, 2}, {-4, 0, 2}},
      {"inside the wall", {0.1f, 0, 3}, {1.0f, 0, 3}},
      {"off the floor", {-14, 0, -2}, {-9.2f, 0, -2}},
  };
  for (const Case& c : cases) {
    // No frame runs between spawning and the checks, so the snap has to happen while the component
    // is being added.
    NavAgent& agent = Spawn(c.start, c.name);
    Vec3 p = agent.GetTransform().Position();
    EXPECT_TRUE(agent.IsOnNavMesh()) << c.name;
    EXPECT_NEAR(p.x, c.snapped.x, 0.25f) << c.name;
    EXPECT_NEAR(p.y, c.snapped.y, 0.25f) << c.name;
    EXPECT_NEAR(p.z, c.snapped.z, 0.25f) << c.name;
  }

  NavAgent& agent = Spawn({-5, 0, 5});
  ASSERT_TRUE(agent.SetDestination({-5, 0, -5}));
  RunUntil(0.5f, [] { return false; });
  ASSERT_TRUE(agent.HasPath());
  // The agents of the cases above are still in the crowd, so later counts are compared with this
  // one and not with fixed numbers.
  int live = navigation.Crowd()->LiveCount();
  agent.SetEnabled(false);
  EXPECT_EQ(navigation.Crowd()->LiveCount(), live - 1);
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_FALSE(agent.SetDestination({-5, 0, -5})) << "a disabled agent takes no destination";
  EXPECT_EQ(agent.RemainingDistance(), 0.0f);

  // Moved while disabled (an ownership change puts it at the synced position), then enabled again.
  agent.GetTransform().SetPosition({6, 0.5f, -8});
  RunUntil(0.5f, [] { return false; });
  EXPECT_FLOAT_EQ(agent.GetTransform().Position().x, 6.0f) << "a disabled agent does not move its object";
  // Enabling starts over from the object's present position: it snaps down from 0.5, and the path
  // from before must not pull it back.
  agent.SetEnabled(true);
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_NEAR(agent.GetTransform().Position().y, 0.0f, 0.25f);
  EXPECT_NEAR(agent.GetTransform().Position().z, -8.0f, 0.25f);
  EXPECT_FALSE(agent.HasPath()) << "the old path is gone";
  EXPECT_EQ(agent.RemainingDistance(), 0.0f);
  RunUntil(0.5f, [] { return false; });
  EXPECT_NEAR(agent.GetTransform().Position().z, -8.0f, 0.05f) << "and it stands still";

  // Destroying an agent takes it out of the crowd.
  world.Destroy(agent.GetGameObject());
  // Enabling had brought the count back to its old value; destroying lowers it by one at once,
  // with no frame in between.
  EXPECT_EQ(navigation.Crowd()->LiveCount(), live - 1);
}

TEST_F(NavAgentTest, TwoAgentsHeadOnPassEachOther) {
  Use(test::OpenBlob());
  NavAgent& a = Spawn({-6, 0, 0}, "A");
  NavAgent& b = Spawn({6, 0, 0}, "B");
  // Both walk the line z = 0 in opposite directions, so without avoidance the distance between
  // them would fall to about 0.
  ASSERT_TRUE(a.SetDestination({6, 0, 0}));
  ASSERT_TRUE(b.SetDestination({-6, 0, 0}));
  // Larger than the starting distance of 12, so the first frame replaces it.
  float closest = 100.0f;
  bool both = RunUntil(15.0f, [&] {
    closest = std::min(closest, Vec3::Distance(a.GetTransform().Position(), b.GetTransform().Position()));
    return Arrived(a) && Arrived(b);
  });
  EXPECT_TRUE(both);
  // Radii 0.5 each: they may brush, not overlap.
  EXPECT_GT(closest, 0.8f);
}

TEST_F(NavAgentTest, TemplateFieldsSetTheAgent) {
  Use(test::OpenBlob());
  nlohmann::json doc = {{"name", "Bot"},
                        {"position", {2, 1, 2}},
                        {"components",
                         {{{"type", "NavAgent"},
                           {"fields",
                            {{"Speed", 7.0},
                             {"AngularSpeed", 90.0},
                             {"Acceleration", 20.0},
                             {"StoppingDistance", 1.0},
                             {"Radius", 0.4},
                             {"Height", 1.6},
                             {"UpdateRotation", false}}}}}}};
  // The type name is looked up in the registry that Use filled, and the injector hands the new
  // agent its navigation.
  GameObject* bot = world.Instantiate(Template("Bots/Test", doc));
  ASSERT_NE(bot, nullptr);
  NavAgent* agent = bot->GetComponent<NavAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_FLOAT_EQ(agent->Speed(), 7.0f);
  EXPECT_FLOAT_EQ(agent->AngularSpeed(), 90.0f);
  EXPECT_FLOAT_EQ(agent->Acceleration(), 20.0f);
  EXPECT_FLOAT_EQ(agent->StoppingDistance(), 1.0f);
  EXPECT_FLOAT_EQ(agent->Radius(), 0.4f);
  EXPECT_FLOAT_EQ(agent->Height(), 1.6f);
  EXPECT_FALSE(agent->UpdateRotation());
  EXPECT_TRUE(agent->IsOnNavMesh());
  // The template puts the bot at height 1, so this shows that it was snapped to the floor.
  EXPECT_NEAR(bot->GetTransform().Position().y, 0.0f, 0.25f);

  // Fast, and it brakes a unit short; its facing stays where the game put it.
  ASSERT_TRUE(agent->SetDestination({8, 0, 2}));
  float topSpeed = 0.0f;
  RunUntil(3.0f, [&] {
    topSpeed = std::max(topSpeed, agent->Velocity().Length());
    return false;
  });
  EXPECT_GT(topSpeed, 6.0f);
  EXPECT_LE(topSpeed, 7.05f);
  // The destination is x = 8 and the stopping distance 1, so it halts near 7.
  EXPECT_NEAR(bot->GetTransform().Position().x, 7.0f, 0.5f);
  // Walking towards +x would have turned it to about 90 if UpdateRotation were on.
  EXPECT_NEAR(bot->GetTransform().EulerAngles().y, 0.0f, 0.5f);

  // Dropping the stopping distance lets it walk the last unit.
  agent->SetStoppingDistance(0);
  // No new destination is set: the agent still has its path to x = 8 and carries on along it.
  RunUntil(2.0f, [] { return false; });
  EXPECT_NEAR(bot->GetTransform().Position().x, 8.0f, 0.3f);
}

TEST_F(NavAgentTest, DestinationSetInUpdateIsPlannedTheSameFrame) {
  Use(test::OpenBlob());
  struct Seeker : Component {
    NavAgent* agent = nullptr;
    bool pendingAfterFrame = true;
    void Update(float) override {
      // Sets the destination once and then leaves it alone, so a later Update cannot make the path
      // pending again.
      if (agent->HasPath() || agent->PathPending()) return;
      agent->SetDestination({5, 0, 5});
    }
  };
  NavAgent& agent = Spawn({-5, 0, -5});
  Seeker& seeker = agent.GetGameObject().AddComponent<Seeker>();
  seeker.agent = &agent;
  world.Frame(kFrame);  // Start
  world.Frame(kFrame);  // Update sets it, the frame step plans it
  EXPECT_FALSE(agent.PathPending());
  EXPECT_TRUE(agent.HasPath());
  // The straight line from (-5, -5) to (5, 5) is about 14.1, so this rules out the 0 that an agent
  // without a path reports.
  EXPECT_GT(agent.RemainingDistance(), 10.0f);
}

TEST_F(NavAgentTest, AgentWithoutNavigationWarnsAndStaysPut) {
  // A separate world without an injector, so Construct is never called on the agent.
  World bare;
  GameObject& object = bare.CreateObject("Lost");
  object.GetTransform().SetPosition({1, 2, 3});
  NavAgent& agent = object.AddComponent<NavAgent>();
  bare.Frame(kFrame);
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
  EXPECT_EQ(agent.RemainingDistance(), 0.0f);
  // An exact comparison: with no mesh there is nothing to snap to, and even the height of 2 stays.
  EXPECT_EQ(object.GetTransform().Position(), Vec3(1, 2, 3));
}

TEST_F(NavAgentTest, AgentsEnabledBeforeTheMeshJoinWhenItLoads) {
  // Attached while still empty, the other way round from Use. Registration is left out because the
  // agent is added in code and not from a template.
  navigation.Attach(world);
  world.ActiveScene()->SetInjector([this](Component& c) {
    if (auto* agent = dynamic_cast<NavAgent*>(&c)) agent->Construct(navigation);
  });
  NavAgent& agent = Spawn({3, 2, 3});
  world.Frame(kFrame);
  EXPECT_FALSE(agent.IsOnNavMesh());
  std::string error;
  ASSERT_TRUE(navigation.Load(test::OpenBlob(), error)) << error;
  // No frame runs after Load, so loading itself has to bring in the waiting agent and drop it from
  // height 2 to the floor.
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_NEAR(agent.GetTransform().Position().y, 0.0f, 0.25f);
}

}  // namespace
}  // namespace engine::nav

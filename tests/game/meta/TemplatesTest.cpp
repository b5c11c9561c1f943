// Every template of the meta screens builds in a logged-in run with its references found and nothing
// logged against it.

#include "tests/game/meta/MetaFixture.h"

#include "engine/core/World.h"
#include "engine/log/LogCapture.h"

namespace game::testing {
namespace {

using MetaTemplates = MetaFixture;

// Builds the listed templates one at a time in a single logged-in run, gives each a frame to start
// up, and fails with the template's path if a warning or error was logged. A record is bound first
// because the screens have player data to show.
TEST_F(MetaTemplates, BuildWithoutComplaint) {
  BindRecord(SampleRecord("Templates", 0));
  const char* paths[] = {"Popups/PopupAttributes",
                         "Popups/PopupShop",
                         "Popups/PopupSkins",
                         "Popups/PopupGamePack",
                         "Popups/PopupGameMode",
                         "Popups/PopupGlobalLeaderboard",
                         "Popups/HouseAdvert",
                         "Popups/Items/AttributeItem",
                         "Popups/Items/AttributeDescription",
                         "Popups/Items/ShopItemMain",
                         "Popups/Items/ShopItemSecond",
                         "Popups/Items/LeaderboardRow",
                         "Menu/NameField",
                         "Menu/RewardButton",
                         "Menu/AdsPacing",
                         "Menu/RatingPrompt"};
  for (const char* path : paths) {
    // Made anew for each path and before the template is built, so messages from construction
    // count and those of an earlier template do not.
    engine::log::LogCapture capture;
    engine::GameObject* object = Container().InstantiateTemplate(path);
    ASSERT_NE(object, nullptr) << path;
    world->Frame(0.016f);
    EXPECT_EQ(capture.CountLevel(engine::log::Level::Warning) + capture.CountLevel(engine::log::Level::Error),
              0)
        << path;
    world->Destroy(*object);
    // Windows left open are closed, and one more frame runs, before the next template is built.
    Windows().HideAll();
    world->Frame(0.016f);
  }
}

}  // namespace
}  // namespace game::testing

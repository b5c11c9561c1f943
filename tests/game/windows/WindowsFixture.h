#pragma once
// The application context from the shipped "AppContext" template, the shipped texts and a UI system to press
// buttons through, the way the pointer does.

#include "game/app/AppComponents.h"
#include "game/base/CoreSignal.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/Vocabulary.h"
#include "game/ui/WindowManager.h"

#include "engine/core/World.h"
#include "engine/di/ApplicationContext.h"
#include "engine/di/SignalBus.h"
#include "engine/log/LogCapture.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::RegisterAppComponents(world.Registry());
    ASSERT_TRUE(context.Build("AppContext"));
    auto text = world.GetResources().LoadText(game::Vocabulary::kResourcePath);
    ASSERT_TRUE(text);
    vocabulary().Init(*text);
    world.Scenes().CreateScene("Menu");
    // The player's protected store lives in a folder of this test.
    char pattern[] = "/tmp/arena-windows-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    profile = pattern;
    prefs = std::make_shared<engine::ProtectedPrefs>(profile);
    container().Rebind<engine::ProtectedPrefs>(prefs);
  }
  void TearDown() override { std::filesystem::remove_all(profile); }

  engine::di::Container& container() { return context.GetContainer(); }
  engine::di::SignalBus& bus() { return container().Resolve<engine::di::SignalBus>(); }
  game::WindowManager& windows() { return container().Resolve<game::WindowManager>(); }
  game::PopupFactory& factory() { return container().Resolve<game::PopupFactory>(); }
  game::Vocabulary& vocabulary() { return container().Resolve<game::Vocabulary>(); }

  // As start-up does it: the background is created once and starts hidden.
  engine::GameObject& Background() {
    engine::GameObject* background = factory().GetWindowBackground();
    EXPECT_NE(background, nullptr);
    bus().Fire(game::CoreSignal::HideWindowSignal{});
    return *background;
  }

  void Seconds(float seconds, float dt = 0.01f) {
    for (float t = 0; t < seconds - dt * 0.5f; t += dt) world.Frame(dt);
  }

  static engine::GameObject& Child(engine::GameObject& root, std::string_view path) {
    engine::Transform* found = root.GetTransform().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return found->Owner();
  }
  // A press and release on the object's centre, as a player's click; true when it reached the object.
  bool Click(engine::GameObject& root, std::string_view path) { return ui.Click(Child(root, path)); }

  std::filesystem::path profile;
  std::shared_ptr<engine::ProtectedPrefs> prefs;
  engine::log::LogCapture log;
  engine::World world{ARENA_CONTENT_DIR};
  engine::di::ApplicationContext context{world};
  engine::UiSystem ui{world};
};

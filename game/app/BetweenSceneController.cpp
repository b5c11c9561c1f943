#include "game/app/BetweenSceneController.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace game {

void BetweenSceneController::OnCreated() {
  _view = GetComponent<engine::Image>();
  Fade(1.0f, [this] { StartRoutine(LoadLevel()); });
}

void BetweenSceneController::OnDestroyed() {
  if (_view) Tweens().KillTarget(_view);
}

void BetweenSceneController::Fade(float to, std::function<void()> done) {
  if (!_view) {  // nothing to show: go on at once
    done();
    return;
  }
  engine::Image* view = _view;
  Tweens()
      .To([view] { return view->color.a; }, [view](float a) { view->color.a = a; }, to, FadeSeconds)
      .SetTarget(view)
      .SetOwner(LifetimeToken())
      .OnComplete(std::move(done));
}

engine::Routine BetweenSceneController::LoadLevel() {
  auto& scenes = GetWorld().Scenes();
  // "Between" replaced every open scene, so the first slot is this scene and the engine refuses to unload
  // it: this only costs a frame.
  // Awaiters are named: g++ 12 can destroy a temporary inside a co_await expression twice.
  if (engine::Scene* first = scenes.SceneAt(0)) {
    auto unloaded = engine::WaitFor(scenes.UnloadScene(first->BuildIndex()));
    co_await unloaded;
  }
  // The overlay must outlive the replacement of "Between" to fade the new scene in.
  GetGameObject().MarkPersistent();
  auto loaded = engine::WaitFor(scenes.LoadScene(_loadSceneModel->ActualLevel));
  co_await loaded;
  Fade(0.0f, [this] { Finish(); });
}

void BetweenSceneController::Finish() {
  auto& scenes = GetWorld().Scenes();
  if (scenes.GetSceneByName(BetweenScene)) scenes.UnloadScene(BetweenScene);
  GetWorld().Destroy(GetGameObject());
}

}  // namespace game

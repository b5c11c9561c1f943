/*
 * Runs the popup as one timed routine while Update moves the pictures. OnCreated hides the group,
 * starts the fade in and launches Run, which waits, throws the pictures one by one, waits again
 * and fades out. Throw adds each copy to _flying, the list Update steps every frame. The closing
 * of the window hangs on the end of the last fade.
 */
#include "game/ui/AddCurrencyAnimationController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace game {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kAngularImpulse = 90;  // degrees per second on a picture of unit inertia
constexpr float kSpawnGap = 0.01f;
constexpr float kStayAfterLast = 1.5f;

}  // namespace

// Entries are never removed from _flying, so destroyed pictures are skipped by testing their
// handles.
int AddCurrencyAnimationController::Thrown() const {
  int count = 0;
  for (const auto& flying : _flying) count += flying.picture ? 1 : 0;
  return count;
}

void AddCurrencyAnimationController::OnCreated() {
  if (Text && _vocabulary) Text->SetText(_vocabulary->Get(TextId));
  // Must come before FadeTo, whose tween starts from the group's current alpha.
  if (auto* group = FadedGroup()) group->alpha = 0;
  FadeTo(1, FadeIn);
  StartRoutine(Run());
}

engine::Routine AddCurrencyAnimationController::Run() {
  // Awaiters are named: g++ 12 can destroy a temporary inside a co_await expression twice.
  auto fadedIn = engine::WaitSeconds(FadeIn);
  co_await fadedIn;
  if (_audio) _audio->Play(Sound);
  for (int i = 0; i < NumberOf; ++i) {
    Throw();
    auto gap = engine::WaitSeconds(kSpawnGap);
    co_await gap;
  }
  auto stay = engine::WaitSeconds(kStayAfterLast);
  co_await stay;
  FadeTo(0, FadeOut, [this] {
    if (_windowManager) _windowManager->HideTop();
  });
}

void AddCurrencyAnimationController::Throw() {
  std::uniform_int_distribution<int> pick(0, 1);
  engine::RectTransform* prototype = (pick(_random) == 0 ? CoinPicture : GoldPicture).Get();
  // If the picked picture is not set, the other one stands in, so one prototype is enough.
  if (!prototype) prototype = (CoinPicture ? CoinPicture : GoldPicture).Get();
  if (!prototype) {
    engine::log::Warning("AddCurrencyAnimationController: no currency picture to throw");
    return;
  }
  engine::GameObject& original = prototype->GetGameObject();
  engine::InstantiateOptions options;
  options.parent = original.GetTransform().Parent();
  engine::GameObject* copy = GetWorld().Clone(original, options);
  if (!copy) return;
  // The prototypes are kept inactive, so the copy has to be switched on to be seen.
  copy->SetActive(true);
  auto* picture = copy->GetComponent<engine::RectTransform>();
  if (!picture) return;
  std::uniform_int_distribution<int> x(-800, 799);
  std::uniform_int_distribution<int> y(-200, 199);
  // Sideways either way but never downwards: each picture starts level or rising, then gravity
  // takes over.
  std::uniform_real_distribution<float> pushX(-400, 400);
  std::uniform_real_distribution<float> pushY(0, 400);
  picture->anchoredPosition = {static_cast<float>(x(_random)), static_cast<float>(y(_random))};
  _flying.push_back({picture, {pushX(_random), pushY(_random)}, kAngularImpulse});
}

void AddCurrencyAnimationController::Update(float dt) {
  // A small 2D body per picture: unit mass, so an impulse is the starting velocity.
  for (auto& flying : _flying) {
    engine::RectTransform* picture = flying.picture.Get();
    if (!picture) continue;
    // Gravity is 9.81 * 40 = 392.4 units per second squared, so an upward push of 400 peaks after
    // about one second, some 204 units up. Velocity changes before position, so the new speed
    // already counts in this frame.
    flying.velocity.y -= kGravity * GravityScale * dt;
    picture->anchoredPosition = picture->anchoredPosition + flying.velocity * dt;
    engine::Transform& transform = picture->GetTransform();
    engine::Vec3 euler = transform.LocalEulerAngles();
    transform.SetLocalEulerAngles({euler.x, euler.y, euler.z + flying.angularVelocity * dt});
  }
}

engine::CanvasGroup* AddCurrencyAnimationController::FadedGroup() {
  if (Group) return Group.Get();
  return GetComponent<engine::CanvasGroup>();
}

void AddCurrencyAnimationController::FadeTo(float alpha, float duration, std::function<void()> onComplete) {
  engine::CanvasGroup* group = FadedGroup();
  // Without a group there is nothing to fade, but the completion still runs, so the popup closes
  // all the same.
  if (!group) {
    if (onComplete) onComplete();
    return;
  }
  // The lambdas hold a handle instead of a raw pointer, so they can tell when the group has gone.
  engine::Handle<engine::CanvasGroup> target(group);
  auto tween = Tweens().To([target] { return target ? target->alpha : 0.0f; },
                           [target](float value) {
                             if (target) target->alpha = value;
                           },
                           alpha, duration);
  // Tied to this component's lifetime because the completion passed by Run captures this.
  tween.SetOwner(LifetimeToken()).SetTarget(group);
  if (onComplete) tween.OnComplete(std::move(onComplete));
}

}  // namespace game

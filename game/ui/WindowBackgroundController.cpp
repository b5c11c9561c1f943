/*
 * Keeps the dimming layer in step with the window stack. Construct subscribes to the show and hide
 * signals, OnCreated finds the parts to change, and FadeTo replaces the running fade with a new
 * one.
 */
#include "game/ui/WindowBackgroundController.h"

#include "game/base/CoreSignal.h"
#include "game/ui/WindowManager.h"

#include "engine/core/GameObject.h"
#include "engine/di/SignalBus.h"

namespace game {

void WindowBackgroundController::Construct(WindowManager& windowManager, engine::di::SignalBus& signal) {
  _windowManager = &windowManager;
  _signal = &signal;
  _onShow = signal.Subscribe<CoreSignal::ShowWindowSignal>(
      [this](const CoreSignal::ShowWindowSignal& s) { OnShow(s.SkipDim); });
  _onHide = signal.Subscribe<CoreSignal::HideWindowSignal>([this] { OnHide(); });
}

void WindowBackgroundController::OnCreated() {
  GetGameObject().MarkPersistent();
  _view = GetComponent<engine::CanvasGroup>();
  _back = GetComponentInChildren<engine::Image>(true);
}

void WindowBackgroundController::OnDestroyed() {
  if (_view) Tweens().KillTarget(_view);
  engine::di::SignalBus::TryUnsubscribe(_onShow);
  engine::di::SignalBus::TryUnsubscribe(_onHide);
}

void WindowBackgroundController::OnShow(bool skipDim) {
  // A window shown without dimming leaves the layer as it is, so an earlier dim stays.
  if (skipDim || !_view) return;
  FadeTo(1.0f);
  _view->interactable = true;
  _view->blocksRaycasts = true;
  if (_back) _back->raycastTarget = true;
}

void WindowBackgroundController::OnHide() {
  if (!_view) return;
  // The manager takes a window off the stack before it signals, so Count gives what remains: with
  // two windows, the first hide sees 1 and stays dimmed, the second sees 0 and clears.
  if (_windowManager && _windowManager->Count() > 0) return;
  FadeTo(0.0f);
  // Touches pass again as soon as the fade-out starts, not when it ends.
  _view->interactable = false;
  _view->blocksRaycasts = false;
  if (_back) _back->raycastTarget = false;
}

void WindowBackgroundController::FadeTo(float alpha) {
  engine::CanvasGroup* view = _view;
  Tweens().KillTarget(view);
  Tweens()
      .To([view] { return view->alpha; }, [view](float a) { view->alpha = a; }, alpha, kFadeSeconds)
      .SetTarget(view)
      .SetOwner(LifetimeToken());
}

}  // namespace game

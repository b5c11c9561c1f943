/*
 * Keeps the stack of open windows and signals its changes. Entries pair a pointer, used for
 * matching, with a handle, which tells whether the window still exists. Public operations prune
 * dead entries before they rely on the stack.
 */
#include "game/ui/WindowManager.h"

#include "game/base/CoreSignal.h"

#include "engine/core/World.h"
#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace game {

void WindowManager::Show(engine::GameObject* window, bool skipDim) {
  if (!window || window->IsDestroyed()) {
    engine::log::Error("WindowManager: Show of a window that does not exist");
    return;
  }
  Prune();
  window->MarkPersistent();
  _windows.push_back({window, window->Handle()});
  if (_signalBus) _signalBus->Fire(CoreSignal::ShowWindowSignal{skipDim});
}

void WindowManager::Hide(engine::GameObject* window) {
  Prune();
  auto it =
      std::find_if(_windows.begin(), _windows.end(), [window](const Entry& e) { return e.window == window; });
  if (it != _windows.end()) {
    engine::ObjectHandle handle = it->handle;
    // The entry goes before the window is destroyed and the signal fires, so a listener that asks
    // Count gets the stack without it.
    _windows.erase(it);
    if (handle) handle->GetWorld().Destroy(*handle);
  } else if (window && !window->IsDestroyed()) {
    // A window that was never shown, or is no longer listed, is destroyed all the same.
    window->GetWorld().Destroy(*window);
  }
  // Fires even when nothing was found, so a call with null still signals.
  FireHidden();
}

void WindowManager::HideTop() {
  Prune();
  if (_windows.empty()) return;
  Hide(_windows.back().window);
}

void WindowManager::HideAll() {
  Prune();
  // A snapshot, so each entry (duplicates too) gets its own Hide and its own signal.
  const std::vector<Entry> entries = _windows;
  // Walks from the top down. A stack of A, B, A gives three signals, one per entry, though A is
  // destroyed once.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    auto listed = std::find_if(_windows.begin(), _windows.end(),
                               [&](const Entry& e) { return e.window == it->window; });
    if (listed != _windows.end()) {
      Hide(it->window);
    } else {
      FireHidden();  // a duplicate whose window the previous Hide already destroyed
    }
  }
}

int WindowManager::Count() const {
  Prune();
  return static_cast<int>(_windows.size());
}

void WindowManager::Prune() const {
  std::erase_if(_windows, [](const Entry& e) { return !e.handle; });
}

void WindowManager::FireHidden() {
  if (_signalBus) _signalBus->Fire(CoreSignal::HideWindowSignal{});
}

}  // namespace game
